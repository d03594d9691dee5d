/*
 * Small helpers on Qt's item widgets: depth-first walking and selection search over a tree, child
 * lookup by text or user data, one emphasised row drawn in a list, and an address flattened into
 * one string. The selection searches reuse _GetNextItem without onlyExpanded, so they visit items
 * in display order, collapsed children included.
 */
#include "ui/Controls.h"

void CZComboBox::Fill(const QStringList& entries)
{
    addItems(entries);
}

QTreeWidgetItem* CZTreeCtrl::_GetNextItem(QTreeWidgetItem* item, bool onlyExpanded) const
{
    if (!item)
        return nullptr;
    if (item->childCount() > 0 && (!onlyExpanded || item->isExpanded()))
        return item->child(0);
    // With no child to enter, climbs from the item upwards until some level has a next sibling;
    // top-level items use the tree's own index. E.g. if A has children A1 and A2 and B follows A
    // at the top level, the item after A2 is B.
    for (QTreeWidgetItem* current = item; current; current = current->parent()) {
        QTreeWidgetItem* parent = current->parent();
        const int index = parent ? parent->indexOfChild(current) : indexOfTopLevelItem(current);
        const int count = parent ? parent->childCount() : topLevelItemCount();
        if (index + 1 < count)
            return parent ? parent->child(index + 1) : topLevelItem(index + 1);
    }
    return nullptr;
}

void CZTreeCtrl::_SelectItem(QTreeWidgetItem* item, bool select)
{
    if (!item) {
        _ClearSelection();
        return;
    }
    item->setSelected(select);
    // NoUpdate makes the item current without touching the selection, so other selected items stay
    // selected.
    if (select)
        setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
}

void CZTreeCtrl::_ClearSelection()
{
    clearSelection();
}

QTreeWidgetItem* CZTreeCtrl::_GetFirstSelectedItem() const
{
    QTreeWidgetItem* item = topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
    while (item && !item->isSelected())
        item = _GetNextItem(item, false);
    return item;
}

QTreeWidgetItem* CZTreeCtrl::_GetNextSelectedItem(QTreeWidgetItem* item) const
{
    item = _GetNextItem(item, false);
    while (item && !item->isSelected())
        item = _GetNextItem(item, false);
    return item;
}

QTreeWidgetItem* CZTreeCtrl::GetChildItemByName(QTreeWidgetItem* parent, const QString& text)
{
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

QTreeWidgetItem* CZTreeCtrl::GetChildItemByData(QTreeWidgetItem* parent, const QVariant& data)
{
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->data(0, Qt::UserRole) == data)
            return parent->child(i);
    }
    return nullptr;
}

void CZTreeCtrl::DeleteChildItems(QTreeWidgetItem* parent)
{
    if (!parent)
        return;
    const QList<QTreeWidgetItem*> children = parent->takeChildren();
    qDeleteAll(children);
}

void CZListCtrl::SetEmphasisedRow(int row)
{
    // The old row is painted back first. A row outside the list is stored but paints nothing,
    // since topLevelItem gives null for it.
    if (m_emphasised >= 0)
        Paint(m_emphasised, false);
    m_emphasised = row;
    if (m_emphasised >= 0)
        Paint(m_emphasised, true);
}

void CZListCtrl::Paint(int row, bool emphasised)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    for (int column = 0; column < columnCount(); ++column) {
        // An empty QVariant resets the colour to the default. The font starts from the widget's
        // font, so only the first cell turns bold.
        item->setData(column, Qt::ForegroundRole, emphasised ? QVariant(QColor(Qt::blue)) : QVariant());
        QFont font = this->font();
        font.setBold(emphasised && column == 0);
        item->setFont(column, font);
    }
}

int CZListCtrl::GetSelectedItemData(QList<QVariant>& data) const
{
    for (int row = 0; row < topLevelItemCount(); ++row) {
        if (topLevelItem(row)->isSelected())
            data.append(topLevelItem(row)->data(0, Qt::UserRole));
    }
    // The count is of all rows, selected or not.
    return topLevelItemCount();
}

QString CZAddress::GetAsString(QChar separator) const
{
    QStringList parts;
    for (const QString& text : m_texts)
        parts.append(text);
    // "%8.6f" gives six decimals padded to at least eight characters, e.g. 7.5 becomes "7.500000".
    // Empty texts still keep their place between separators.
    parts.append(QString::asprintf("%8.6f", m_coordinates[0]));
    parts.append(QString::asprintf("%8.6f", m_coordinates[1]));
    return parts.join(separator);
}
