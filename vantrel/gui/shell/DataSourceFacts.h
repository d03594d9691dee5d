#pragma once

#include <QWidget>

class CZDSN;
class CZDatabase;
class QLabel;
class QLineEdit;

// The read-only head of the driver information dialogs: the data source, its DBMS and version
// (empty while it is not connected).
class CDataSourceFacts : public QWidget
{
    Q_OBJECT
public:
    CDataSourceFacts(const CZDSN& dsn, const CZDatabase* database, QWidget* parent = nullptr);

    QLineEdit* GetDSNEdit() const { return m_dsn; }
    QLineEdit* GetDBMSEdit() const { return m_dbms; }
    QLineEdit* GetVersionEdit() const { return m_version; }

    // Says why a driver information dialog shows nothing: a running script holds the connection.
    static QLabel* BusyNotice(const CZDSN& dsn);

private:
    QLineEdit* m_dsn;
    QLineEdit* m_dbms;
    QLineEdit* m_version;
};
