#pragma once

#include "ZDSN.h"

#include <QList>
#include <QString>
#include <QStringList>

class QObject;

// Data sources, drivers and the file-DSN directory as the driver manager and its installer know
// them. Every function opens and frees its own ODBC environment and keeps no state.
namespace KELV::ODBC {

// Appends every user data source (DSN_USER), then every system data source (DSN_SYSTEM), both
// only when their driver equals `driver` (case-sensitive) if one is given, then every .dsn file
// of the file-DSN directory (DSN_FILE), never filtered. The list is not emptied first.
bool GetDataSources(QList<CZDSN>& dataSources, const QString& driver = QString());

// Appends the names of the installed drivers in the installer's order. False when the installer
// gave no list.
bool GetDriverNames(QStringList& drivers);

// Appends the "keyword=value" attributes of the driver with this name (case-sensitive).
// False only when no environment could be allocated.
bool GetDriverInfo(const QString& driver, QStringList& attributes);

// The driver of a data source: looked up among the system data sources for a system
// descriptor, the user ones for a user descriptor, all of them otherwise; names compare without
// regard to case. False when none matches (file data sources are never found).
bool GetDriverByDataSource(const CZDSN& dataSource, QString& driver);

// The value of a key in the odbc.ini section of a user or system data source (a descriptor of
// neither type: the user file first); empty when the key is missing or the source is a file.
QString GetDataSourceAttribute(const CZDSN& dataSource, const QString& key);

// Appends the full path of every "*.dsn" entry of the file-DSN directory. Always true.
bool GetFileDSN(QStringList& paths);

// The file-DSN directory: "DefaultDSNDir" of section "ODBC File DSN" in the user's odbc.ini,
// else "FileDSNPath" of section "ODBC" in odbcinst.ini, else the user's documents folder.
// False only when not even the documents folder is known.
bool GetFileDSNPath(QString& path);

// Writes the per-user "DefaultDSNDir". False when it could not be written or the path holds a
// line break (which would add lines of its own to the configuration file).
bool SetFileDSNPath(const QString& path);

// The driver manager here has no dialog of its own to pick a data source; the application
// registers one. ChooseDataSource starts from `connectString` (often empty) and answers a
// connection string for the chosen data source with what else it needs ("DSN=Sales;UID=anna;
// PWD=..."), or false when the user cancels.
class CZDSNChooser
{
public:
    virtual ~CZDSNChooser() = default;
    virtual bool ChooseDataSource(QObject* owner, const QString& connectString, QString& chosen) = 0;
};

// Registers the chooser that SelectDSN asks (not owned; nullptr removes it).
void SetDSNChooser(CZDSNChooser* chooser);
CZDSNChooser* GetDSNChooser();

// Lets the user pick a data source through the registered chooser and connects to it once to
// have the driver complete the connection string. True when the connection succeeded: the string
// then holds the completed connection string (which may hold the password). False when no
// chooser is registered, the user cancelled or the connection failed; the string is then
// unchanged and `errors`, when given, receives the driver's messages of a failed connection.
bool SelectDSN(QObject* owner, QString& connectString, QStringList* errors = nullptr);

}
