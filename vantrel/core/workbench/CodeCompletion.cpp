#include "workbench/CodeCompletion.h"

#include "workbench/TableAliases.h"

#include <QSet>

#include <algorithm>

namespace {

bool EndsWith(const QString& text, const QString& word)
{
    return text.endsWith(word, Qt::CaseInsensitive);
}

QStringList Call(const std::function<QStringList()>& source)
{
    return source ? source() : QStringList();
}

// The identifier being typed just before the caret.
QString TypedWord(const QString& before)
{
    int start = before.size();
    while (start > 0 && (before.at(start - 1).isLetterOrNumber() || before.at(start - 1) == QLatin1Char('_')))
        --start;
    return before.mid(start);
}

// Sorted, each word once: a table named like a keyword stays the table.
CCodeCompletion::List Make(const QStringList& words, const QString& typed)
{
    QStringList entries;
    QSet<QString> seen;
    for (const QString& word : words) {
        if (!seen.contains(word.toUpper())) {
            seen.insert(word.toUpper());
            entries.append(word);
        }
    }
    CCodeCompletion::Sort(entries);
    return {entries, typed};
}

}

void CCodeCompletion::Sort(QStringList& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return a.toUpper() < b.toUpper();
    });
}

CCodeCompletion::List CCodeCompletion::Find(const QString& before, bool onRequest, const Sources& sources)
{
    if (EndsWith(before, QStringLiteral("$("))) {
        // Macro keys are case-sensitive: each is offered as it is.
        QStringList keys = Call(sources.makroKeys);
        Sort(keys);
        return {keys, before.right(2)};
    }

    const bool afterTableWord = EndsWith(before, QStringLiteral("from ")) || EndsWith(before, QStringLiteral("join "))
                                || EndsWith(before, QStringLiteral("update "));
    const bool afterDot = before.endsWith(QLatin1Char('.'));
    // Only the rules that need the tables ask for them: the catalog may be slow to answer.
    const QStringList tables = afterTableWord || afterDot || onRequest ? Call(sources.tables) : QStringList();
    if (afterTableWord && !tables.isEmpty())
        return Make(tables, QString());

    if (afterDot && sources.columns) {
        // What the name before the dot stands for in the statement comes first: an alias hides a
        // table of the same name. Only tables of the catalog are asked for their columns.
        const QString qualifier = CTableAliases::QualifierBeforeDot(before);
        CTableAliases::Table named;
        if (!qualifier.isEmpty()
            && CTableAliases::Resolve(sources.statement ? sources.statement() : before, qualifier, named)) {
            for (const QString& table : tables) {
                if (table.compare(named.table, Qt::CaseInsensitive) != 0)
                    continue;
                if (!named.schema.isEmpty() && sources.schemaColumns)
                    return Make(sources.schemaColumns(named.schema, table), QString());
                return Make(sources.columns(table), QString());
            }
        }
        const QString quote = sources.quote.trimmed();
        for (const QString& table : tables) {
            if (EndsWith(before, table + QLatin1Char('.'))
                || (!quote.isEmpty() && EndsWith(before, quote + table + quote + QLatin1Char('.'))))
                return Make(sources.columns(table), QString());
        }
    }

    if (!onRequest)
        return {};
    const QString typed = TypedWord(before);
    QStringList candidates = tables;
    if (!tables.isEmpty())
        candidates += Call(sources.knownColumns);
    candidates += Call(sources.keywords);
    QStringList entries;
    for (const QString& candidate : std::as_const(candidates)) {
        if (!candidate.isEmpty() && candidate.startsWith(typed, Qt::CaseInsensitive))
            entries.append(candidate);
    }
    return Make(entries, typed);
}

QString CCodeCompletion::MakroIn(const QString& text, const QStringList& keys)
{
    for (const QString& key : keys) {
        if (text.contains(key))
            return key;
    }
    return QString();
}
