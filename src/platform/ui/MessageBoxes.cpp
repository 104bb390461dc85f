/*
 * Shows the module's message boxes through one helper that builds an application-modal QMessageBox
 * titled with the module application's title, runs it and returns the pressed button; askYesNo
 * compares that result with Yes.
 */
#include "MessageBoxes.h"

#include "ModuleApplication.h"

#include <QMessageBox>

namespace ui {
namespace {

QString caption()
{
    auto *app = ModuleApplication::current();
    // The caption is empty when there is no module application.
    return app ? app->title() : QString();
}

QMessageBox::StandardButton run(QMessageBox::Icon icon, const QString &text, QWidget *parent,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption(), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    box.setWindowModality(Qt::ApplicationModal);
    // For standard buttons, exec returns the pressed button's StandardButton value, which is what
    // makes this cast hold.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void showInformation(const QString &text, QWidget *parent)
{
    run(QMessageBox::Information, text, parent, QMessageBox::Ok, QMessageBox::Ok);
}

void showWarning(const QString &text, QWidget *parent)
{
    run(QMessageBox::Warning, text, parent, QMessageBox::Ok, QMessageBox::Ok);
}

void showError(const QString &text, QWidget *parent)
{
    run(QMessageBox::Critical, text, parent, QMessageBox::Ok, QMessageBox::Ok);
}

bool askYesNo(const QString &text, QWidget *parent)
{
    return run(QMessageBox::Question, text, parent, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::Yes) == QMessageBox::Yes;
}

} // namespace ui
