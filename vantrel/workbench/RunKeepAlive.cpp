#include "workbench/RunKeepAlive.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <QInputEvent>
#include <QKeyEvent>

class CRunKeepAlive::Suspend
{
public:
    explicit Suspend(CRunKeepAlive& owner) : m_owner(owner) { ++m_owner.m_suspended; }
    ~Suspend() { --m_owner.m_suspended; }

private:
    CRunKeepAlive& m_owner;
};

CRunKeepAlive::CRunKeepAlive(std::function<void()> refresh, int intervalMs)
    : m_refresh(std::move(refresh)), m_previous(&CZUserInterface::Current()), m_interval(intervalMs)
{
    CZUserInterface::SetCurrent(this);
    QCoreApplication::instance()->installEventFilter(this);
    m_clock.start();
}

CRunKeepAlive::~CRunKeepAlive()
{
    QCoreApplication::instance()->removeEventFilter(this);
    CZUserInterface::SetCurrent(m_previous == this ? nullptr : m_previous);
    // What the user did during the run now reaches its windows, in order.
    for (Held& held : m_held) {
        if (held.receiver)
            QCoreApplication::postEvent(held.receiver, held.event.release());
    }
}

int CRunKeepAlive::Question(const QString& text)
{
    Suspend suspend(*this);
    return m_previous->Question(text);
}

int CRunKeepAlive::Message(const QString& text, int kind)
{
    Suspend suspend(*this);
    return m_previous->Message(text, kind);
}

void CRunKeepAlive::Beep(int kind)
{
    m_previous->Beep(kind);
}

int CRunKeepAlive::PropertySheet(const QString& title, const QList<CZPropertyPage*>& pages, QWidget* parent,
                                 int& activePage)
{
    Suspend suspend(*this);
    return m_previous->PropertySheet(title, pages, parent, activePage);
}

bool CRunKeepAlive::EscapePressed()
{
    if (m_clock.elapsed() >= m_interval)
        Refresh();
    const bool escape = m_escape || m_previous->EscapePressed();
    m_escape = false;
    return escape;
}

void CRunKeepAlive::Refresh()
{
    if (m_refresh)
        m_refresh();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ++m_refreshes;
    m_clock.restart();
}

namespace {

// Whether the event goes to a modal dialog opened during the run (a connect's progress dialog,
// say). Such a dialog works as usual: holding back its input or its close would leave its own
// event loop, and with it the run, waiting for ever.
bool ForModalDialog(const QObject* watched)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    if (watched->isWindowType())
        return watched == modal->windowHandle();
    if (!watched->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    return widget == modal || modal->isAncestorOf(widget);
}

}

bool CRunKeepAlive::eventFilter(QObject* watched, QEvent* event)
{
    if (m_suspended || ForModalDialog(watched))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_escape = true;
            return true;
        }
        [[fallthrough]];
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Close:
        // Only the window-level event is held: Qt sends every input event to the window first.
        if (watched->isWindowType()) {
            if (event->type() == QEvent::Close) {
                event->ignore();
                return true;
            }
            m_held.push_back(Held{watched, std::unique_ptr<QEvent>(static_cast<QInputEvent*>(event)->clone())});
        }
        return true;
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
        return true;
    default:
        return false;
    }
}
