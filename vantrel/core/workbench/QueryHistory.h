#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

// One statement that ran in a script window.
struct CHistoryEntry
{
    QDateTime time;
    QString dataSource;  // the display string of the window's data source
    QString statement;   // as the script has it (macros not expanded), passwords blanked
    qint64 milliseconds = 0;
    long rows = -1;      // rows read or affected; -1 when unknown
    bool ok = true;
    bool cancelled = false;  // not ok because the user stopped it
};

// What ran in the script windows, newest last, kept in a file of its own (one JSON object per
// line) for the next session. The file is private to its owner, never holds a password and keeps
// the newest entries only.
class CQueryHistory : public QObject
{
    Q_OBJECT
public:
    // Entries kept, and the longest statement kept whole.
    static constexpr int kMaxEntries = 1000;
    static constexpr int kMaxStatement = 16 * 1024;

    explicit CQueryHistory(const QString& path = DefaultPath(), QObject* parent = nullptr);
    // "verlauf.jsonl" in the configuration folder; empty (nothing is kept) without one.
    static QString DefaultPath();
    const QString& GetPath() const { return m_path; }

    // Reads the file; a missing file is an empty history. Lines it cannot read are skipped.
    bool Load(QString& error);
    // Adds entries (passwords blanked, long statements cut) and writes the file as a whole.
    bool Add(const QList<CHistoryEntry>& entries, QString& error);
    const QList<CHistoryEntry>& GetEntries() const { return m_entries; }
    // The entries whose statement contains every word of `text` (ignoring case) and, unless
    // empty, whose data source is `dataSource`; newest first.
    QList<CHistoryEntry> Find(const QString& text, const QString& dataSource) const;
    // The data sources of the entries, sorted.
    QStringList GetDataSources() const;

    // The statement with the values of PWD=, PASSWORD= and PASSWORD/IDENTIFIED BY clauses blanked.
    static QString WithoutPasswords(const QString& statement);

signals:
    // Entries were added or read.
    void changed();

private:
    QString m_path;
    QList<CHistoryEntry> m_entries;
};
