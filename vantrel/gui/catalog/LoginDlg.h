#pragma once

#include "catalog/ZConnectionInfo.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Anmeldung": edits a copy of a connection entry; OK writes the controls back into the copy.
class CLoginDlg : public QDialog
{
    Q_OBJECT
public:
    CLoginDlg(const CZConnectionInfo& entry, QWidget* parent);
    CLoginDlg(const CZDSN& dsn, QWidget* parent);
    ~CLoginDlg() override;

    // The edited entry (with the typed password) after OK.
    CZConnectionInfo& Entry() { return m_entry; }

    void accept() override;
    // The "..." button: picks a data source with the registered chooser.
    void OnSelectDSN();

    QLineEdit* DSNEdit() const { return m_dsn; }
    QLineEdit* UserEdit() const { return m_user; }
    QLineEdit* PasswordEdit() const { return m_password; }
    QCheckBox* SavePasswordCheck() const { return m_savePassword; }
    QCheckBox* CursorLibCheck() const { return m_cursorLib; }
    QLineEdit* SchemaEdit() const { return m_schema; }
    QLineEdit* CatalogEdit() const { return m_catalog; }
    QPushButton* SelectButton() const { return m_select; }

    // The data source that a completed connect string of the driver manager names: "DSN" as a
    // system data source, else "FILEDSN" as a file data source; invalid when neither is there.
    static CZDSN DataSourceFromConnectString(const QString& connectString);

private:
    void Build();
    void Refresh();

    CZConnectionInfo m_entry;
    QLineEdit* m_dsn = nullptr;
    QPushButton* m_select = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_savePassword = nullptr;
    QCheckBox* m_cursorLib = nullptr;
    QLineEdit* m_schema = nullptr;
    QLineEdit* m_catalog = nullptr;
};
