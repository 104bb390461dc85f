#pragma once
// The module's message boxes: information, warning and error with an OK button, and a Yes/No
// question. All are application-modal; the caption is the module application's title.
#include <QString>

class QWidget;

namespace ui {

void showInformation(const QString &text, QWidget *parent = nullptr);
void showWarning(const QString &text, QWidget *parent = nullptr);
void showError(const QString &text, QWidget *parent = nullptr);
bool askYesNo(const QString &text, QWidget *parent = nullptr);   // true for Yes

} // namespace ui
