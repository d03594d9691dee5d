#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QTableWidget>

class QHBoxLayout;

// A data source's keys and values as editable rows: the data source editor and the connect
// prompt show them alike.
class CAttributeTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit CAttributeTable(const QString& accessibleName, QWidget* parent = nullptr);

    void SetAttributes(const QList<QPair<QString, QString>>& attributes);
    // Every row but those left empty in both columns.
    QList<QPair<QString, QString>> Attributes() const;
    // The value of a key (case-insensitive), or the new last row for it; answers its row.
    int SetValue(const QString& key, const QString& value);
    QString Value(const QString& key) const;
    void AddRow();
    void RemoveCurrentRow();
    // "Zeile hinzufügen" and "Zeile entfernen" for this table, in a row of their own.
    QHBoxLayout* CreateRowButtons();

private:
    int FindRow(const QString& key) const;
};
