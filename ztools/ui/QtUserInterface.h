#pragma once

#include "engine/UserInterface.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;

// The desktop's user-interface service: German Yes/No questions and messages as message boxes,
// the desktop's beep, and Escape seen through an application-wide event filter. Asked from
// another thread (a running script), it answers on its own thread while the caller waits.
class CZQtUserInterface : public QObject, public CZUserInterface
{
    Q_OBJECT
public:
    CZQtUserInterface();
    ~CZQtUserInterface() override;

    int Question(const QString& text) override;
    int QuestionYesNoCancel(const QString& text) override;
    int Message(const QString& text, int kind) override;
    void Beep(int kind) override;
    bool EscapePressed() override;
    void ForgetEscape() override;
    int PropertySheet(const QString& title, const QList<CZPropertyPage*>& pages, QWidget* parent,
                      int& activePage) override;

    // Parent of the message boxes; the active window when none is set.
    void SetParentWindow(QWidget* parent) { m_parent = parent; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Parent() const;

    QPointer<QWidget> m_parent;
    bool m_escape = false;
    bool m_polling = false;
    QElapsedTimer m_lastPoll;
};
