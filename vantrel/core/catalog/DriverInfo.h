#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <sql.h>

class CZSchema;

// What the driver information dialogs read from a connection, without widgets. The caller holds
// the connection while it asks.
namespace DriverInfo {

using Properties = QList<QPair<QString, QString>>;

// One record per data type the driver reports ("TypeName=...;DataType=...;..."), sorted.
// False when the read failed.
bool TypeRecords(CZSchema& schema, QStringList& records);
QString TypeNameOf(const QString& record);
Properties PropertiesOf(const QString& record);

// The code as the C library's decimal conversion reads it: leading digits, else 0.
int InfoCode(const QString& text);
// SQLGetInfo for the code, decoded: text for the codes that answer text, else the number (and
// its bits in hex). False when the driver refused; the text is then "#ERROR ...#" with the
// driver's diagnostic.
bool GetInfo(SQLHDBC connection, int code, QString& text);

struct FunctionRow
{
    QString name;
    unsigned id = 0;
    QString standard;
    QString level;
    bool supported = false;
};
struct Conformance
{
    QList<FunctionRow> rows;
    // Core, level 1, level 2: how many functions there are, and how many the driver supports.
    int total[3] = {0, 0, 0};
    int supported[3] = {0, 0, 0};
};
// Every function of the catalogue with its support on this connection (a null connection
// supports nothing, and then there are no rows).
Conformance ReadConformance(SQLHDBC connection);
// 0 core, 1 level 1, 2 level 2, -1 none, by the level text.
int LevelIndex(const QString& level);

}
