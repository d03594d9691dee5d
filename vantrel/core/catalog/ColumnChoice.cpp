/*
 * Keeps a table's columns and an ordered chosen subset of them. The available columns are never
 * stored: GetAvailable works them out each time as the columns not chosen, in the table's order.
 * Every operation takes the marked names as a set. The CanMove predicates tell a view whether the
 * matching move would change anything.
 */
#include "catalog/ColumnChoice.h"

#include <algorithm>

void CColumnChoice::Reset(const QStringList& columns)
{
    m_columns = columns;
    m_chosen = columns;
}

QStringList CColumnChoice::GetAvailable() const
{
    QStringList available;
    for (const QString& column : m_columns) {
        if (!m_chosen.contains(column))
            available.append(column);
    }
    return available;
}

void CColumnChoice::Choose(const QSet<QString>& marked)
{
    // Looping over the available columns, not over the set, means a column already chosen is never
    // appended twice. It also makes the new columns follow the table's order.
    for (const QString& column : GetAvailable()) {
        if (marked.contains(column))
            m_chosen.append(column);
    }
}

void CColumnChoice::Remove(const QSet<QString>& marked)
{
    m_chosen.removeIf([&marked](const QString& column) { return marked.contains(column); });
}

void CColumnChoice::MoveUp(const QSet<QString>& marked)
{
    // Moving from the front and swapping only past an unmarked predecessor keeps a marked block
    // together. For example, [A,B,C] with B and C marked: at i=1 the result is [B,A,C], and at i=2
    // it is [B,C,A].
    for (int i = 1; i < m_chosen.size(); ++i) {
        if (marked.contains(m_chosen.at(i)) && !marked.contains(m_chosen.at(i - 1)))
            m_chosen.swapItemsAt(i, i - 1);
    }
}

void CColumnChoice::MoveDown(const QSet<QString>& marked)
{
    // This mirrors MoveUp by running from the second-last column toward the front. A marked column
    // that is already last stays where it is.
    for (int i = int(m_chosen.size()) - 2; i >= 0; --i) {
        if (marked.contains(m_chosen.at(i)) && !marked.contains(m_chosen.at(i + 1)))
            m_chosen.swapItemsAt(i, i + 1);
    }
}

void CColumnChoice::Sort(bool ascending)
{
    // The stable sort keeps names that differ only in case in their present relative order.
    std::stable_sort(m_chosen.begin(), m_chosen.end(), [ascending](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return ascending ? order < 0 : order > 0;
    });
}

bool CColumnChoice::CanMoveUp(const QSet<QString>& marked) const
{
    return !m_chosen.isEmpty() && !marked.isEmpty() && !marked.contains(m_chosen.first());
}

bool CColumnChoice::CanMoveDown(const QSet<QString>& marked) const
{
    return !m_chosen.isEmpty() && !marked.isEmpty() && !marked.contains(m_chosen.last());
}
