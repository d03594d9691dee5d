#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class CSQLChildFrame;
class QAction;
class QWidget;

// Finds who carries out a routed command of the main window. A script window's parts leave the
// main window's keys to it (CHostKeys); its command reaches their action by name or by that key.
class CCommandRouter : public QObject
{
    Q_OBJECT
public:
    // currentWindow answers the script window in front, or null.
    CCommandRouter(QWidget* frame, std::function<CSQLChildFrame*()> currentWindow);
    ~CCommandRouter() override;

    // The keys of the frame's own actions.
    void SetFrameKeys(const QList<QKeySequence>& keys) { m_keys = keys; }
    const QList<QKeySequence>& GetFrameKeys() const { return m_keys; }
    // Called when one of the frame's keys is pressed, before Qt looks for its action: the frame
    // brings its commands' state up to date, so the key finds them as they are now.
    void SetBeforeFrameKey(std::function<void()> update) { m_beforeFrameKey = std::move(update); }

    // The action of that name that a Window command reaches, or null.
    QAction* FindWindowAction(const QString& name) const;
    // The action of the window in front that left this key to the frame.
    QAction* FindWindowActionForKey(const QKeySequence& key) const;
    // Carries out an edit operation ("undo", "copy", ...) where the focus is; false when nothing
    // there can do it.
    bool Edit(const QString& operation) const;
    bool CanEdit(const QString& operation) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* FindInWindow(const std::function<bool(const QAction*)>& wanted) const;
    // The widget with the focus when it lies inside the frame, else null.
    QWidget* FocusInFrame() const;
    // What an edit operation goes to: an action of the focus chain, else the focus widget or the
    // editor in front (for a slot of that name). Null object: nothing.
    struct EditTarget
    {
        QAction* action = nullptr;
        QObject* receiver = nullptr;
    };
    EditTarget FindEditTarget(const QString& operation) const;

    QPointer<QWidget> m_frame;
    std::function<CSQLChildFrame*()> m_currentWindow;
    QList<QKeySequence> m_keys;
    std::function<void()> m_beforeFrameKey;
};
