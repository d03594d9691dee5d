/*
 * Puts three shortcut actions on a window part and routes them to a search space. Find runs the
 * optional hook, then starts the search for the part. FindNext and FindPrevious continue the last
 * search, or fall back to Find while there is nothing to search for. The object is a child of the
 * part, which Of relies on to find it.
 */
#include "workbench/SearchActions.h"

#include "workbench/SearchParams.h"

#include <QAction>
#include <QWidget>

namespace {

QAction* MakeAction(QWidget& part, const QString& name, const QString& text, const QKeySequence& key)
{
    auto* action = new QAction(text, &part);
    action->setObjectName(name);
    action->setShortcut(key);
    // Limits each shortcut to focus inside the part, so several parts can bind F3 at once.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    part.addAction(action);
    return action;
}

}

CSearchActions::CSearchActions(QWidget& part, CSearchSpace& space, const std::function<void()>& beforeFind)
    : QObject(&part), m_part(part), m_space(space), m_beforeFind(beforeFind),
      m_find(MakeAction(part, QStringLiteral("find"), QStringLiteral("&Suchen..."), QKeySequence(Qt::CTRL | Qt::Key_F))),
      m_findNext(MakeAction(part, QStringLiteral("findNext"), QStringLiteral("&Weitersuchen"), QKeySequence(Qt::Key_F3))),
      m_findPrevious(MakeAction(part, QStringLiteral("findPrevious"), QStringLiteral("&Rückwärts weitersuchen"),
                                QKeySequence(Qt::SHIFT | Qt::Key_F3)))
{
    setObjectName(QStringLiteral("searchActions"));
    connect(m_find, &QAction::triggered, this, [this] { Find(); });
    connect(m_findNext, &QAction::triggered, this, [this] { FindNext(); });
    connect(m_findPrevious, &QAction::triggered, this, [this] { FindPrevious(); });
}

CSearchActions* CSearchActions::Of(const QWidget* widget)
{
    // Checks direct children only, walking outwards, so the nearest enclosing part's actions win
    // over an outer one's.
    for (; widget; widget = widget->parentWidget()) {
        if (auto* actions = widget->findChild<CSearchActions*>(QString(), Qt::FindDirectChildrenOnly))
            return actions;
    }
    return nullptr;
}

void CSearchActions::Find()
{
    if (m_beforeFind)
        m_beforeFind();
    m_space.Start(&m_part);
}

bool CSearchActions::NothingToSearchFor() const
{
    // An empty text searched for from the dialog is a search too: for empty cells.
    const CSearchParams& params = m_space.GetParams();
    // Only the unused first state with empty text counts; an empty text with m_firstSearch cleared
    // searches on.
    return params.m_firstSearch && params.m_searchText.isEmpty();
}

void CSearchActions::FindNext()
{
    if (NothingToSearchFor())
        Find();
    else
        m_space.SearchNext();
}

void CSearchActions::FindPrevious()
{
    if (NothingToSearchFor())
        Find();
    else
        m_space.SearchPrevious();
}
