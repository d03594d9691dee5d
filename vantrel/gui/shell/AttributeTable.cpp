/*
 * Holds key/value pairs in a two-column table, with the key in column 0 and the value in column 1.
 * SetAttributes rebuilds the rows from a list, and Attributes reads them back, skipping rows that
 * are empty in both cells. SetValue and Value find a key case-insensitively through FindRow;
 * SetValue appends a row when the key is absent. CreateRowButtons wires its two buttons to AddRow
 * and RemoveCurrentRow, and the caller must place the returned layout itself.
 */
#include "shell/AttributeTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>

CAttributeTable::CAttributeTable(const QString& accessibleName, QWidget* parent) : QTableWidget(0, 2, parent)
{
    setAccessibleName(accessibleName);
    setHorizontalHeaderLabels({QStringLiteral("Schlüssel"), QStringLiteral("Wert")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
}

void CAttributeTable::SetAttributes(const QList<QPair<QString, QString>>& attributes)
{
    // Dropping to zero rows first makes a second call replace the rows instead of appending to
    // them.
    setRowCount(0);
    for (const auto& [key, value] : attributes) {
        const int row = rowCount();
        insertRow(row);
        setItem(row, 0, new QTableWidgetItem(key));
        setItem(row, 1, new QTableWidgetItem(value));
    }
}

QList<QPair<QString, QString>> CAttributeTable::Attributes() const
{
    QList<QPair<QString, QString>> attributes;
    for (int row = 0; row < rowCount(); ++row) {
        // item() is null for a cell never filled, as in a row AddRow inserted, so both cells are
        // null-checked.
        const QTableWidgetItem* key = item(row, 0);
        const QTableWidgetItem* value = item(row, 1);
        // A row the user added and left empty is no key.
        if ((!key || key->text().isEmpty()) && (!value || value->text().isEmpty()))
            continue;
        // A row with only a value keeps an empty key, and a row with only a key gets an empty
        // value.
        attributes.append({key ? key->text() : QString(), value ? value->text() : QString()});
    }
    return attributes;
}

int CAttributeTable::FindRow(const QString& key) const
{
    // The first match wins: if "UID" and "uid" both exist, the upper row answers for either.
    for (int row = 0; row < rowCount(); ++row)
        if (item(row, 0) && item(row, 0)->text().compare(key, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

int CAttributeTable::SetValue(const QString& key, const QString& value)
{
    int row = FindRow(key);
    if (row < 0) {
        row = rowCount();
        insertRow(row);
        setItem(row, 0, new QTableWidgetItem(key));
    }
    // The value item is replaced even when the row already existed; the table owns the new item.
    setItem(row, 1, new QTableWidgetItem(value));
    return row;
}

QString CAttributeTable::Value(const QString& key) const
{
    const int row = FindRow(key);
    return row >= 0 && item(row, 1) ? item(row, 1)->text() : QString();
}

void CAttributeTable::AddRow()
{
    insertRow(rowCount());
    // Puts the cursor on the new row's key cell, so typing starts there.
    setCurrentCell(rowCount() - 1, 0);
}

void CAttributeTable::RemoveCurrentRow()
{
    // currentRow() is -1 when no cell is current, and nothing is removed then.
    if (currentRow() >= 0)
        removeRow(currentRow());
}

QHBoxLayout* CAttributeTable::CreateRowButtons()
{
    // The buttons get no parent here; they become children of the widget that the returned layout
    // ends up on.
    auto* add = new QPushButton(QStringLiteral("Zeile &hinzufügen"));
    auto* remove = new QPushButton(QStringLiteral("Zeile &entfernen"));
    connect(add, &QPushButton::clicked, this, &CAttributeTable::AddRow);
    connect(remove, &QPushButton::clicked, this, &CAttributeTable::RemoveCurrentRow);
    auto* row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    return row;
}
