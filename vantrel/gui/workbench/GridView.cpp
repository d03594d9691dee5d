/*
 * Tells apart rows appended at the end of the model from every other change, so a layout after
 * appends alone can skip the full relayout. setModel and reset set m_changed, rowsInserted records
 * the earliest appended row, and doItemsLayout reads and then clears both.
 */
#include "workbench/GridView.h"

#include <QHeaderView>

CGridView::CGridView(QWidget* parent) : QTableView(parent) {}

void CGridView::setModel(QAbstractItemModel* model)
{
    // Drops the connections to the previous model so its signals no longer mark this view as
    // changed.
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_changed = true;
    QTableView::setModel(model);
    if (!model)
        return;
    // Every change of the model but rows appended at the end needs the full layout.
    const auto changed = [this] { m_changed = true; };
    m_connections = {
        connect(model, &QAbstractItemModel::layoutChanged, this, changed),
        connect(model, &QAbstractItemModel::modelReset, this, changed),
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed),
        connect(model, &QAbstractItemModel::rowsMoved, this, changed),
        connect(model, &QAbstractItemModel::columnsInserted, this, changed),
        connect(model, &QAbstractItemModel::columnsRemoved, this, changed),
        connect(model, &QAbstractItemModel::columnsMoved, this, changed),
    };
}

void CGridView::reset()
{
    m_changed = true;
    QTableView::reset();
}

void CGridView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    // An insert counts as an append only at top level with its last row as the model's last: 100
    // rows plus rows 100 to 109 gives rowCount 110 == 109 + 1; qMin keeps the earliest of several
    // appends.
    if (!parent.isValid() && model() && model()->rowCount() == end + 1)
        m_firstAppended = qMin(m_firstAppended, start);
    else
        m_changed = true;
    QTableView::rowsInserted(parent, start, end);
}

void CGridView::doItemsLayout()
{
    bool quiet = !m_changed && m_firstAppended != INT_MAX && viewport()->height() > 0;
    if (quiet) {
        // The row at the bottom edge of the view was there before: all new ones lie below it.
        const int bottom = rowAt(viewport()->height() - 1);
        // rowAt gives -1 when the rows do not reach the bottom edge, which forces the full layout;
        // a bottom row of 40 with appends from 100 stays quiet.
        quiet = bottom >= 0 && bottom < m_firstAppended;
    }
    // Both flags are cleared on either path, so the next layout judges only later changes.
    m_changed = false;
    m_firstAppended = INT_MAX;
    if (quiet) {
        updateGeometries();
        return;
    }
    QTableView::doItemsLayout();
}
