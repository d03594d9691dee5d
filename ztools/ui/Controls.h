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

// A report list with one emphasised row (blue, first cell bold), kept by the owner.
class CZListCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;

    // -1: none.
    void SetEmphasisedRow(int row);
    int GetEmphasisedRow() const { return m_emphasised; }
    // Appends the data of every selected row in row order; returns the number of rows.
    int GetSelectedItemData(QList<QVariant>& data) const;

private:
    void Paint(int row, bool emphasised);

    int m_emphasised = -1;
};

// Nine texts and two coordinates, e.g. an address with its position.
class CZAddress
{
public:
    QString m_texts[9];
    double m_coordinates[2] = {0.0, 0.0};

    // True when the third or the fourth text is set.
    bool IsValid() const { return !m_texts[2].isEmpty() || !m_texts[3].isEmpty(); }
    // The texts, then both coordinates as "%8.6f", joined by the separator.
    QString GetAsString(QChar separator) const;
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
