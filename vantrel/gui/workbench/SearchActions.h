#pragma once

#include <QObject>

#include <functional>

class CSearchSpace;
class QAction;
class QWidget;

// The find commands of a searchable window part: "&Suchen..." (Ctrl+F), "&Weitersuchen" (F3) and
// "&Rückwärts weitersuchen" (Shift+F3), active while the focus is inside the part. The main
// window's menu entries reach them through Of().
class CSearchActions : public QObject
{
    Q_OBJECT
public:
    // `beforeFind` runs before the dialog opens (the editor takes its selection as search text).
    CSearchActions(QWidget& part, CSearchSpace& space, const std::function<void()>& beforeFind = {});

    // The actions of the searchable part that `widget` is in; null when it is in none.
    static CSearchActions* Of(const QWidget* widget);

    QAction* GetFind() const { return m_find; }
    QAction* GetFindNext() const { return m_findNext; }
    QAction* GetFindPrevious() const { return m_findPrevious; }
    CSearchSpace& GetSpace() const { return m_space; }

    void Find();
    // With nothing to search for yet, both open the dialog instead.
    void FindNext();
    void FindPrevious();

private:
    bool NothingToSearchFor() const;

    QWidget& m_part;
    CSearchSpace& m_space;
    std::function<void()> m_beforeFind;
    QAction* m_find;
    QAction* m_findNext;
    QAction* m_findPrevious;
};
