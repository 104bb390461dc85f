#pragma once
// Test helper: closes every modal window as soon as it shows and records what it was, so that
// code which runs message boxes and modal dialogs can be driven from a test.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

struct SeenModal {
    QString className;
    QString objectName;
    QString title;
    QString text;                                   // a message box's text
    QMessageBox::Icon icon = QMessageBox::NoIcon;   // a message box's kind
};

class ModalWatcher {
public:
    // inspect, when given, runs on each modal window before it is closed.
    explicit ModalWatcher(std::function<void(QWidget *)> inspect = {})
        : m_inspect(std::move(inspect))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    const std::vector<SeenModal> &seen() const { return m_seen; }
    void clear() { m_seen.clear(); }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        SeenModal entry;
        entry.className = QString::fromLatin1(modal->metaObject()->className());
        entry.objectName = modal->objectName();
        entry.title = modal->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            entry.text = box->text();
            entry.icon = box->icon();
        }
        m_seen.push_back(entry);
        if (m_inspect)
            m_inspect(modal);
        if (!modal->isVisible())   // the inspector answered it already
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    std::function<void(QWidget *)> m_inspect;
    std::vector<SeenModal> m_seen;
    QTimer m_timer;
};
