#include "workbench/SQLiteStepApi.h"

#include "ZDSN.h"
#include "ZDataSources.h"
#include "odbc/ConnectString.h"
#include "odbc/Database.h"

#include <sqlext.h>

namespace {

bool IsSQLite(CDatabase& database)
{
    SQLWCHAR name[64] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(database.GetHDBC(), SQL_DBMS_NAME, name, SQLSMALLINT(sizeof name), &length)))
        return false;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(name))
        .startsWith(QLatin1String("SQLite"), Qt::CaseInsensitive);
}

// The connect string the driver completed names StepAPI when the data source or the caller set
// it; a connection opened by name alone takes it from the data source's section.
bool StepApiOn(const CDatabase& database, const CZDSN& dsn)
{
    const CConnectString completed = CConnectString::Parse(database.GetConnect());
    if (completed.Contains(QStringLiteral("StepAPI")))
        return SQLiteStepApi::IsOn(completed.Get(QStringLiteral("StepAPI")));
    return SQLiteStepApi::IsOn(KELV::ODBC::GetDataSourceAttribute(dsn, QStringLiteral("StepAPI")));
}

}

namespace SQLiteStepApi {

bool IsOn(const QString& value)
{
    // The driver looks at the first character only, as it stands: Y, T or a digit other than 0
    // switch it on ("yes", "True", "1", "2"); anything else, "on", "0", a blank and an empty value
    // included, leaves it off. Reading it otherwise would either skip a statement in silence or
    // call one not run that did run.
    return !value.isEmpty() && QStringLiteral("YyTt123456789").contains(value.at(0));
}

QString FirstWord(const QString& statement)
{
    const qsizetype n = statement.size();
    qsizetype i = 0;
    while (i < n) {
        if (statement.at(i).isSpace()) {
            ++i;
        } else if (statement.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = statement.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (statement.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = statement.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    qsizetype end = i;
    while (end < n && (statement.at(end).isLetterOrNumber() || statement.at(end) == u'_'))
        ++end;
    return statement.mid(i, end - i);
}

Outcome Classify(CDatabase& database, const CZDSN& dsn, const QString& statement)
{
    if (FirstWord(statement).compare(QLatin1String("WITH"), Qt::CaseInsensitive) != 0 || !IsSQLite(database))
        return Outcome::Usual;
    return StepApiOn(database, dsn) ? Outcome::NotRun : Outcome::RanUncounted;
}

QString RefusalText()
{
    return QStringLiteral(
        "Die Anweisung wurde nicht ausgeführt: Der SQLite-Treiber bereitet mit StepAPI=1 eine Anweisung, "
        "die mit WITH beginnt und keine Zeilen liefert, nur vor. Schreiben Sie die WITH-Klausel hinter "
        "INSERT INTO (INSERT INTO t WITH ... SELECT ...), verwenden Sie bei UPDATE und DELETE Unterabfragen "
        "statt WITH, oder setzen Sie StepAPI=0 in der Datenquelle.");
}

}
