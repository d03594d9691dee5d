#pragma once

#include "ZDSN.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A data source as the editor shows it: name, driver, description and the driver's keys in order.
struct CDataSourceEntry
{
    int type = CZDSN::DSN_USER;
    QString name;
    QString driver;
    QString description;
    QList<QPair<QString, QString>> attributes;
};

// Creates, reads, changes and deletes data sources without a driver setup library: user and
// system data sources through the installer's ini functions in the right config mode, file data
// sources as whole files written safely. Every operation checks first and changes nothing when
// it answers an error text; an empty text is success.
namespace DataSourceWriter {

// The keys a driver commonly needs, with their usual values, for a new data source.
QList<QPair<QString, QString>> DefaultAttributes(const QString& driver);
// Why the data source cannot be written as it stands (a name or key that would break the ini file, a
// line break in a value), or empty.
QString Check(const CDataSourceEntry& dataSource);

// The ini file that holds the user or system data sources, as the driver manager finds it.
QString IniFile(int type);
// The .dsn file of a file data source of that name in the file-DSN folder.
QString FileDSNPath(const QString& name);

// Reads an existing data source: the driver, the description and the other keys.
QString Read(const CZDSN& dsn, CDataSourceEntry& dataSource);
// The user a data source names for its login: "UID", else "Username" (psqlODBC), ignoring case;
// empty when it names none or cannot be read.
QString UserOf(const CZDSN& dsn);
// Writes a new data source, or the edited one that was `previous` (renamed when the name differs;
// keys no longer listed are removed).
QString Write(const CDataSourceEntry& dataSource, const CZDSN& previous = CZDSN());
QString Remove(const CZDSN& dsn);
// What the user is asked before a user or system data source is deleted.
QString DeleteQuestion(const CZDSN& dsn);

}
