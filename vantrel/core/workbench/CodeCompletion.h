#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the editor offers to complete for the text before the caret. The first rule that applies
// wins: after "$(" the macro keys; with an open connection after "from ", "join " or "update "
// the tables and views; after "x." the columns of the table that x stands for in the statement
// (an alias, a table named there, or schema.table), else after "T." or a quoted T and "." the
// columns of table T; and, only when
// the user asks (Ctrl+Space), every table, known column and keyword that begins with the word
// being typed.
class CCodeCompletion
{
public:
    struct Sources
    {
        std::function<QStringList()> makroKeys;
        // Empty without an open connection.
        std::function<QStringList()> tables;
        std::function<QStringList(const QString& table)> columns;
        // The columns of the table of that schema; without it those of the table of that name.
        std::function<QStringList(const QString& schema, const QString& table)> schemaColumns;
        // The column names the catalog has read so far.
        std::function<QStringList()> knownColumns;
        std::function<QStringList()> keywords;
        // The connection's identifier quote; blank or empty when it has none.
        QString quote;
        // The statement the caret is in (all of it, also after the caret), for the aliases of its
        // tables; without it only the text before the caret is looked at.
        std::function<QString()> statement;
    };

    struct List
    {
        // Sorted as the editor's list expects them.
        QStringList entries;
        // The text just before the caret that the chosen entry replaces.
        QString typed;
        bool IsEmpty() const { return entries.isEmpty(); }
    };

    // `before`: the text of the caret's line up to the caret; empty when text is selected.
    static List Find(const QString& before, bool onRequest, const Sources& sources);
    // Ascending without regard to case, as the editor compares when it ignores case.
    static void Sort(QStringList& entries);
    // The first macro key, in the order given, that occurs in the text; empty when none does.
    static QString MakroIn(const QString& text, const QStringList& keys);
};
