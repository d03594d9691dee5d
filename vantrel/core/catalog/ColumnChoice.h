#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The columns of a table split into those not chosen (in the table's order) and the chosen ones
// in the order the user gives them. Operations take the marked columns by name.
class CColumnChoice
{
public:
    // All columns chosen, in the table's order.
    void Reset(const QStringList& columns);

    QStringList GetAvailable() const;
    const QStringList& GetChosen() const { return m_chosen; }

    // Marked available columns move to the end of the chosen ones, in the table's order.
    void Choose(const QSet<QString>& marked);
    // Marked chosen columns go back to their place among the available ones.
    void Remove(const QSet<QString>& marked);
    // Each marked chosen column moves above its unmarked predecessor (below its unmarked successor).
    void MoveUp(const QSet<QString>& marked);
    void MoveDown(const QSet<QString>& marked);
    void Sort(bool ascending);

    // Whether "Auf" ("Ab") would move anything: columns are marked and the first (last) is not.
    bool CanMoveUp(const QSet<QString>& marked) const;
    bool CanMoveDown(const QSet<QString>& marked) const;

private:
    QStringList m_columns;
    QStringList m_chosen;
};
