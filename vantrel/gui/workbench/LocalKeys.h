#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QWidget;

// While the focus is in a window part, the keys of that part's own actions go to those actions,
// even when the main window offers a command with the same key: Qt calls two active actions with
// one key ambiguous and runs neither.
class CLocalKeys : public QObject
{
    Q_OBJECT
public:
    // Watches the widget that holds the focus of the part.
    explicit CLocalKeys(QWidget* focusWidget);

    // Every action of `owner` that has a shortcut.
    void AddActionsOf(const QWidget* owner);
    void Add(QAction* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* ActionFor(const QKeyEvent& event) const;

    QList<QPointer<QAction>> m_actions;
};
