#pragma once

#include <QComboBox>
#include <QHash>
#include <QTreeWidget>

// Fills a combo box from a string list, keeping the order.
class CZComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void Fill(const QStringList& entries);
};

// A tree with depth-first walks, lookup of children and an item-to-object map.
class CZTreeCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;

    static bool _IsSelected(const QTreeWidgetItem* item) { return item && item->isSelected(); }
    static bool _IsExpanded(const QTreeWidgetItem* item) { return item && item->isExpanded(); }
    // Depth first; with onlyExpanded the children of a collapsed item are skipped. Null at the end.
    QTreeWidgetItem* _GetNextItem(QTreeWidgetItem* item, bool onlyExpanded) const;
    // A null item clears the whole selection.
    void _SelectItem(QTreeWidgetItem* item, bool select);
    void _ClearSelection();
    QTreeWidgetItem* _GetFirstSelectedItem() const;
    QTreeWidgetItem* _GetNextSelectedItem(QTreeWidgetItem* item) const;

    // Case-sensitive; null when no child has that text.
    static QTreeWidgetItem* GetChildItemByName(QTreeWidgetItem* parent, const QString& text);
    static QTreeWidgetItem* GetChildItemByData(QTreeWidgetItem* parent, const QVariant& data);
    static void DeleteChildItems(QTreeWidgetItem* parent);

    void AddObject(QTreeWidgetItem* item, QObject* object) { m_objects.insert(item, object); }
    void RemoveObject(QTreeWidgetItem* item) { m_objects.remove(item); }
    QObject* GetObject(QTreeWidgetItem* item) const { return m_objects.value(item); }

private:
    QHash<QTreeWidgetItem*, QObject*> m_objects;
};
