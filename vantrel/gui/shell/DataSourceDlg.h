#pragma once

#include "shell/AttributeTable.h"
#include "shell/DataSourceWriter.h"
#include "ui/Dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// Stands in for a driver's setup dialog: name, driver, description and the driver's keys as
// editable rows. OK writes the data source; a refusal is told and the dialog stays open with
// everything the user typed.
class CDataSourceDlg : public CZDialog
{
    Q_OBJECT
public:
    // `previous` is the data source being edited (invalid for a new one). With more than one
    // driver the user chooses; a new data source starts with the keys its driver commonly needs.
    CDataSourceDlg(const CDataSourceEntry& dataSource, const CZDSN& previous, const QStringList& drivers,
                   QWidget* parent = nullptr);

    // What the fields hold now.
    CDataSourceEntry GetEntry() const;
    // The text of the last refusal, empty after a successful write.
    const QString& GetError() const { return m_error; }

    QLineEdit* GetNameEdit() const { return m_name; }
    QLineEdit* GetDescriptionEdit() const { return m_description; }
    QComboBox* GetDriverBox() const { return m_driver; }
    QTableWidget* GetTable() const { return m_table; }
    void SetAttributes(const QList<QPair<QString, QString>>& attributes);

    void accept() override;

private:
    void ChooseDatabaseFile();

    int m_type;
    CZDSN m_previous;
    QLineEdit* m_name;
    QComboBox* m_driver;
    QLineEdit* m_description;
    CAttributeTable* m_table;
    QString m_error;
};
