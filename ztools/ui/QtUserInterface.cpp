/*
 * Implements the desktop user-interface service on Qt. Each dialog method first checks whether it
 * runs on the object's own thread; if not, it hands the same call to that thread through
 * CallOnThreadOf, or through RunOnThreadOf for Beep, which has no answer. Escape detection
 * combines the application-wide event filter installed in the constructor with EscapePressed. The
 * filter records every Escape key press in m_escape. While EscapePressed pumps the event queue,
 * m_polling makes the filter swallow keys, mouse buttons, wheel and shortcut events, and
 * EscapePressed then reports the flag and clears it, so each press is seen once.
 */
#include "ui/QtUserInterface.h"

#include "engine/CrossThread.h"
#include "engine/Report.h"
#include "ui/PropertyPage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

CZQtUserInterface::CZQtUserInterface()
{
    // The filter is application-wide, so input to every widget passes through eventFilter.
    // Starting m_lastPoll here means the first poll happens no earlier than 50 ms after
    // construction.
    if (qApp)
        qApp->installEventFilter(this);
    m_lastPoll.start();
}

CZQtUserInterface::~CZQtUserInterface()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QWidget* CZQtUserInterface::Parent() const
{
    // The QPointer turns null when the set parent is destroyed, so the boxes fall back to the
    // active window, which may itself be null.
    return m_parent ? m_parent.data() : QApplication::activeWindow();
}

// A script runs on a worker thread; what it asks of the user is asked on the user-interface
// thread while it waits.
int CZQtUserInterface::Question(const QString& text)
{
    if (!IsThreadOf(this))
        return CallOnThreadOf(this, [this, &text] { return Question(text); });
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::NoButton, Parent());
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    // Closing the box without a click leaves clickedButton not equal to yes, so that case counts
    // as No.
    return box.clickedButton() == yes ? AnswerYes : AnswerNo;
}

int CZQtUserInterface::QuestionYesNoCancel(const QString& text)
{
    if (!IsThreadOf(this))
        return CallOnThreadOf(this, [this, &text] { return QuestionYesNoCancel(text); });
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::NoButton, Parent());
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return AnswerYes;
    // Any result other than Yes or No, including closing through Escape, counts as Cancel.
    return box.clickedButton() == no ? AnswerNo : AnswerCancel;
}

int CZQtUserInterface::Message(const QString& text, int kind)
{
    if (!IsThreadOf(this))
        return CallOnThreadOf(this, [this, &text, kind] { return Message(text, kind); });
    QMessageBox::Icon icon = QMessageBox::Information;
    // Any kind other than error or warning gets the information icon.
    if (kind == CZReport::KindError)
        icon = QMessageBox::Critical;
    else if (kind == CZReport::KindWarning)
        icon = QMessageBox::Warning;
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::NoButton, Parent());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
    return AnswerOk;
}

void CZQtUserInterface::Beep(int kind)
{
    if (!IsThreadOf(this)) {
        RunOnThreadOf(this, [this, kind] { Beep(kind); });
        return;
    }
    QApplication::beep();
}

bool CZQtUserInterface::EscapePressed()
{
    // Off its own thread the key is never reported, since the filter and the queue belong to this
    // thread.
    if (!IsThreadOf(this))
        return false;
    // A query runs on this thread, so key presses wait in the queue: look into it now and then,
    // letting no other input through while doing so.
    if (!m_polling && m_lastPoll.elapsed() >= 50) {
        m_polling = true;
        QApplication::processEvents();
        m_polling = false;
        m_lastPoll.restart();
    }
    const bool pressed = m_escape;
    // Reading and clearing together makes each press count once.
    m_escape = false;
    return pressed;
}

void CZQtUserInterface::ForgetEscape()
{
    // Only this thread's searches look at the key.
    if (IsThreadOf(this))
        m_escape = false;
}

int CZQtUserInterface::PropertySheet(const QString& title, const QList<CZPropertyPage*>& pages, QWidget* parent,
                                     int& activePage)
{
    if (!IsThreadOf(this))
        return CallOnThreadOf(this, [&] { return PropertySheet(title, pages, parent, activePage); });
    CZPropertySheet sheet(title, parent ? parent : Parent(), activePage);
    for (CZPropertyPage* page : pages) {
        // Null entries in the list are skipped.
        if (page)
            sheet.AddPage(page);
    }
    const int result = sheet.DoModal();
    // The last active page is stored back so that the next call can open the sheet on it.
    activePage = sheet.GetLastActiveIndex();
    return result;
}

bool CZQtUserInterface::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (m_polling) {
                // When not polling, the press is still recorded but passes on to its widget.
                m_escape = true;
                return true;
            }
            m_escape = true;
        }
        return m_polling;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
        // During a poll these events are swallowed so nothing else reacts to the pumped input.
        return m_polling;
    default:
        return QObject::eventFilter(watched, event);
    }
}
