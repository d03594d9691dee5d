/*
 * Keeps the executed statements in memory and mirrors them to a JSON-lines file: Load replaces the
 * list from the file, Add appends, blanks passwords, cuts long statements, trims to the newest
 * kMaxEntries and rewrites the whole file, and Find and GetDataSources read the list. Load and Add
 * emit changed(). An empty path keeps the history in memory only.
 */
#include "workbench/QueryHistory.h"

#include "config/SafeFile.h"
#include "engine/Makros.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {
const QString kHidden = QStringLiteral("***");
}

CQueryHistory::CQueryHistory(const QString& path, QObject* parent) : QObject(parent), m_path(path) {}

QString CQueryHistory::DefaultPath()
{
    const QString folder = LE::MAKROS::Makro(QStringLiteral("$(.ConfigDir)"));
    // Without a configuration folder the path is empty, which Load and Add treat as having no
    // file.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/verlauf.jsonl");
}

QString CQueryHistory::WithoutPasswords(const QString& statement)
{
    // Connect-string keys (PWD=x; PASSWORD={x}) and the SQL clauses that set a password.
    // A column named "password" stays: only a literal after the word is a password.
    static const QRegularExpression key(
        QStringLiteral(R"((\b(?:PWD|PASSWORD)\s*=\s*)(\{[^}]*\}?|'(?:[^']|'')*'?|"[^"]*"?|[^;'"\s}]*))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression clause(QStringLiteral(R"((\bPASSWORD\s+)('(?:[^']|'')*'?|"[^"]*"?))"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression identified(
        QStringLiteral(R"((\bIDENTIFIED\s+BY\s+)('(?:[^']|'')*'?|"[^"]*"?|[^\s;,)]+))"),
        QRegularExpression::CaseInsensitiveOption);
    // Example: "DSN=x;PWD=secret;UID=u" becomes "DSN=x;PWD=***;UID=u", and "ALTER USER u
    // IDENTIFIED BY geheim" becomes "ALTER USER u IDENTIFIED BY '***'". The value patterns accept
    // a missing closing quote or brace, so a statement that was cut off is still blanked.
    QString text = statement;
    text.replace(key, QStringLiteral("\\1") + kHidden);
    text.replace(clause, QStringLiteral("\\1'") + kHidden + QLatin1Char('\''));
    text.replace(identified, QStringLiteral("\\1'") + kHidden + QLatin1Char('\''));
    return text;
}

bool CQueryHistory::Load(QString& error)
{
    m_entries.clear();
    QFile file(m_path);
    // No path, or no file yet, is an empty history, not an error.
    if (m_path.isEmpty() || !file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Der Verlauf '%1' kann nicht gelesen werden: %2").arg(m_path, file.errorString());
        return false;
    }
    while (!file.atEnd()) {
        // A line that is not valid JSON or not an object yields an empty object and is skipped;
        // missing fields fall back to -1 rows and ok.
        const QJsonObject object = QJsonDocument::fromJson(file.readLine()).object();
        if (object.isEmpty())
            continue;
        CHistoryEntry entry;
        entry.time = QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
        entry.dataSource = object.value(QStringLiteral("dsn")).toString();
        entry.statement = object.value(QStringLiteral("sql")).toString();
        entry.milliseconds = qint64(object.value(QStringLiteral("ms")).toDouble());
        entry.rows = long(object.value(QStringLiteral("rows")).toDouble(-1));
        entry.ok = object.value(QStringLiteral("ok")).toBool(true);
        // cancelled is read only for failed entries, as Add writes it only for them.
        entry.cancelled = !entry.ok && object.value(QStringLiteral("cancelled")).toBool(false);
        if (!entry.statement.isEmpty())
            m_entries.append(entry);
    }
    // Example: 1200 entries read leaves the newest 1000, the first 200 erased.
    if (m_entries.size() > kMaxEntries)
        m_entries.erase(m_entries.begin(), m_entries.end() - kMaxEntries);
    emit changed();
    return true;
}

bool CQueryHistory::Add(const QList<CHistoryEntry>& entries, QString& error)
{
    for (CHistoryEntry entry : entries) {
        entry.statement = WithoutPasswords(entry.statement);
        // A long statement is cut to 16384 characters and " ..." is appended, so it may end up 4
        // characters longer.
        if (entry.statement.size() > kMaxStatement)
            entry.statement = entry.statement.left(kMaxStatement) + QStringLiteral(" ...");
        m_entries.append(entry);
    }
    if (m_entries.size() > kMaxEntries)
        m_entries.erase(m_entries.begin(), m_entries.end() - kMaxEntries);
    emit changed();
    QByteArray data;
    for (const CHistoryEntry& entry : std::as_const(m_entries)) {
        QJsonObject object{{QStringLiteral("time"), entry.time.toString(Qt::ISODateWithMs)},
                           {QStringLiteral("dsn"), entry.dataSource},
                           {QStringLiteral("sql"), entry.statement},
                           {QStringLiteral("ms"), double(entry.milliseconds)},
                           {QStringLiteral("rows"), double(entry.rows)},
                           {QStringLiteral("ok"), entry.ok}};
        if (!entry.ok && entry.cancelled)
            object.insert(QStringLiteral("cancelled"), true);
        data += QJsonDocument(object).toJson(QJsonDocument::Compact);
        data += '\n';
    }
    // Without a path the new entries stay in memory only, which still counts as success.
    if (m_path.isEmpty())
        return true;
    // Statements may name what only their owner should see: the file is theirs alone.
    return WriteFileSafely(m_path, data, error, [](const QString& temp) {
        // The callback gets the temporary file's path and limits it to owner read and write.
        QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
}

QList<CHistoryEntry> CQueryHistory::Find(const QString& text, const QString& dataSource) const
{
    // Words are split on spaces only; an empty text gives no words, and then every entry of the
    // data source matches.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<CHistoryEntry> found;
    // Walking backwards yields the newest first, since entries are appended at the end.
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it) {
        if (!dataSource.isEmpty() && it->dataSource != dataSource)
            continue;
        const bool all = std::all_of(words.cbegin(), words.cend(), [&it](const QString& word) {
            return it->statement.contains(word, Qt::CaseInsensitive);
        });
        if (all)
            found.append(*it);
    }
    return found;
}

QStringList CQueryHistory::GetDataSources() const
{
    QSet<QString> names;
    // The set drops duplicates; an entry without a data source adds an empty name.
    for (const CHistoryEntry& entry : m_entries)
        names.insert(entry.dataSource);
    QStringList sorted(names.cbegin(), names.cend());
    sorted.sort();
    return sorted;
}
