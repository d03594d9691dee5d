#include "vtlsl/VtlslStreaming.h"

#include "catalog/ZConnections.h"
#include "engine/StatementSplitter.h"
#include "workbench/SQLiteStepApi.h"

#include <QRegularExpression>

#include <cstdio>

namespace VtlslStreaming {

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

CConnectString StreamingAttributes(bool streams)
{
    CConnectString attributes;
    if (!streams)
        return attributes;
    attributes.Append(QStringLiteral("UseDeclareFetch"), QStringLiteral("1"));
    attributes.Append(QStringLiteral("Fetch"), QStringLiteral("1000"));
    attributes.Append(QStringLiteral("StepAPI"), QStringLiteral("1"));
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

CConnectString Attributes(const QString& script)
{
    return StreamingAttributes(!HasWithStatementThatChangesData(script));
}

QString Notice(const QString& script)
{
    return WhyNotStreaming(!HasWithStatementThatChangesData(script));
}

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

}
