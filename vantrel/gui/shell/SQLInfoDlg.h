#pragma once

#include "ZDSN.h"
#include "ui/Dialog.h"

#include <QStringList>

class CZDatabase;
class QListWidget;
class QTreeWidget;

// "Datentypen": every data type the driver reports, with its properties.
class CSQLInfoDlg : public CZDialog
{
    Q_OBJECT
public:
    // `database` is the open connection of the data source, null when it is not connected; the
    // entry named `preselect` is chosen when the driver reports it.
    CSQLInfoDlg(const CZDSN& dsn, CZDatabase* database, const QString& preselect, QWidget* parent = nullptr);

    QListWidget* GetTypeList() const { return m_types; }
    QTreeWidget* GetPropertyList() const { return m_properties; }
    const QStringList& GetRecords() const { return m_records; }

private:
    void ShowProperties(int row);

    QStringList m_records;
    QListWidget* m_types;
    QTreeWidget* m_properties;
};
