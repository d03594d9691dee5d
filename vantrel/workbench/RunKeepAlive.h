#pragma once

#include "engine/UserInterface.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QEvent;

// Keeps a window alive while a script runs synchronously on the user-interface thread. The reader
// asks for the Escape key after every row; at most every 100 ms that question also lets the window
// repaint (after `refresh`, which shows the rows that arrived). Input meanwhile waits: it is held
// back and delivered when the run has ended, except Escape, which answers the reader's question.
// Installed as the current user-interface service for its lifetime; everything else goes on to the
// service that was current before.
class CRunKeepAlive : public QObject, public CZUserInterface
{
public:
    explicit CRunKeepAlive(std::function<void()> refresh, int intervalMs = 100);
    ~CRunKeepAlive() override;

    int Question(const QString& text) override;
    int Message(const QString& text, int kind) override;
    void Beep(int kind) override;
    bool EscapePressed() override;
    int PropertySheet(const QString& title, const QList<CZPropertyPage*>& pages, QWidget* parent,
                      int& activePage) override;

    // Lets the window repaint now.
    void Refresh();
    int GetRefreshCount() const { return m_refreshes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    // While a dialog of the previous service is open, input belongs to it.
    class Suspend;

    std::function<void()> m_refresh;
    CZUserInterface* m_previous;
    QElapsedTimer m_clock;
    int m_interval;
    int m_refreshes = 0;
    int m_suspended = 0;
    bool m_escape = false;
    std::vector<Held> m_held;
};
