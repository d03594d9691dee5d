/*
 * Decides per script whether ODBC drivers are asked to stream results, and warns on stderr when
 * they are not. A script is scanned for data-changing WITH statements and for statements starting
 * with a macro. The result picks either the streaming connect attributes or an empty set, plus a
 * notice explaining why. Separately, the connected driver's name and version are checked so that
 * old MariaDB drivers, which cannot stream, are reported.
 */
#include "vtlsl/VtlslStreaming.h"

#include "catalog/ZConnections.h"
#include "odbc/Database.h"
#include "odbc/DriverFacts.h"
#include "engine/StatementSplitter.h"
#include "workbench/SQLiteStepApi.h"

#include <QRegularExpression>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace VtlslStreaming {

namespace {
// The first MariaDB Connector/ODBC that knows NO_CACHE.
constexpr int kFirstStreaming[3] = {3, 1, 17};
}

// Statements are split with CZSQL and judged by their first word. The keyword search looks at the
// whole statement text, so a keyword anywhere in it, even inside a string, counts.
bool HasWithStatementThatChangesData(const QString& script)
{
    static const QRegularExpression changes(QStringLiteral("\\b(INSERT|UPDATE|DELETE|REPLACE|MERGE)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    CZSQL sql(script);
    for (const QString& statement : sql.GetStatements()) {
        const QString first = SQLiteStepApi::FirstWord(statement);
        // A macro may become anything; a false alarm only costs the streaming.
        if (first.isEmpty() && statement.trimmed().startsWith(QLatin1String("$(")))
            return true;
        if (first.compare(QLatin1String("WITH"), Qt::CaseInsensitive) == 0 && changes.match(statement).hasMatch())
            return true;
    }
    return false;
}

namespace {

// When streaming is off, an empty attribute set is returned, so connects use the data sources' own
// settings.
CConnectString StreamingAttributes(bool streams)
{
    CConnectString attributes;
    if (!streams)
        return attributes;
    attributes.Append(QStringLiteral("UseDeclareFetch"), QStringLiteral("1"));
    attributes.Append(QStringLiteral("Fetch"), QStringLiteral("1000"));
    attributes.Append(QStringLiteral("StepAPI"), QStringLiteral("1"));
    // Only with a forward-only cursor, which every read here uses; older versions ignore it.
    attributes.Append(QStringLiteral("NO_CACHE"), QStringLiteral("1"));
    return attributes;
}

QString WhyNotStreaming(bool streams)
{
    if (streams)
        return QString();
    return QStringLiteral(
        "Hinweis: Das Skript enthält eine mit WITH beginnende Anweisung, die Daten ändert. Die Treiber "
        "werden darum nicht auf schrittweises Lesen umgestellt (PostgreSQL: UseDeclareFetch, SQLite: "
        "StepAPI); große Ergebnisse liest der Treiber dann womöglich ganz in den Speicher.");
}

}  // namespace

// Attributes and Notice each scan the script again. Prepare scans it once and uses the result for
// both.
CConnectString Attributes(const QString& script)
{
    return StreamingAttributes(!HasWithStatementThatChangesData(script));
}

QString Notice(const QString& script)
{
    return WhyNotStreaming(!HasWithStatementThatChangesData(script));
}

// The registry's existing extraAttributes are replaced, not merged, by the streaming set.
void Prepare(CZConnections& registry, const QString& script, bool tell)
{
    const bool streams = !HasWithStatementThatChangesData(script);
    CZConnectOptions options = registry.GetOptions();
    options.extraAttributes = StreamingAttributes(streams);
    registry.SetOptions(options);
    const QString notice = WhyNotStreaming(streams);
    if (tell && !notice.isEmpty())
        std::fprintf(stderr, "vtlsl: %s\n", notice.toUtf8().constData());
}

// Missing parts count as 0, and a non-numeric part gives false. For example, "03.01.0015" becomes
// {3,1,15}, which compares below {3,1,17}, so the result is false. "3.2" becomes {3,2,0}, so the
// result is true. An empty version fails to parse and gives false.
bool MariaDbDriverStreams(const QString& driverVersion)
{
    const QStringList parts = driverVersion.trimmed().split(QLatin1Char('.'));
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = i < parts.size() ? parts.at(i).toInt(&ok) : 0;
        if (i < parts.size() && !ok)
            return false;
    }
    // The version streams when it is not lexicographically less than kFirstStreaming, so {3,1,17}
    // itself counts as streaming.
    return !std::lexicographical_compare(std::begin(numbers), std::end(numbers), std::begin(kFirstStreaming),
                                         std::end(kFirstStreaming));
}

QString DriverNotice(const QString& driverName, const QString& driverVersion)
{
    // Non-MariaDB drivers always get an empty notice here, whatever their version.
    if (!vtlodbc::IsMariaDbDriverName(driverName) || MariaDbDriverStreams(driverVersion))
        return QString();
    return QStringLiteral("Hinweis: Der MariaDB-Treiber (Version %1) kann Ergebnisse nicht schrittweise lesen und "
                          "hält jedes Ergebnis ganz im Speicher; das kann erst Version 3.1.17 (NO_CACHE=1).")
        .arg(driverVersion);
}

void TellAboutDriver(CDatabase* database)
{
    if (!database || !database->IsOpen())
        return;
    // A failed SQLGetInfo yields an empty string, which then goes into DriverNotice like any other
    // value.
    const auto info = [database](SQLUSMALLINT what) {
        // The buffer is zeroed and its size is passed to SQLGetInfo; the text is read up to its
        // terminating zero.
        SQLCHAR text[256] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetInfo(database->GetHDBC(), what, text, sizeof text, &length)))
            return QString();
        return QString::fromUtf8(reinterpret_cast<const char*>(text));
    };
    const QString notice = DriverNotice(info(SQL_DRIVER_NAME), info(SQL_DRIVER_VER));
    if (!notice.isEmpty())
        std::fprintf(stderr, "vtlsl: %s\n", notice.toUtf8().constData());
}

}
