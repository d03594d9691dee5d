#pragma once

#include <QList>
#include <QString>

// The tables a SQL statement names after FROM, JOIN, UPDATE and INTO, with their aliases, so that
// completion after "k." knows that k stands for s.kunde. A reading of the statement's words, not a
// parser: it never fails, and whatever it cannot place it leaves out.
class CTableAliases
{
public:
    struct Table
    {
        QString schema; // empty when the statement names none
        QString table;  // without identifier quotes
        QString alias;  // empty when the table has none
        bool operator==(const Table& other) const
        {
            return schema == other.schema && table == other.table && alias == other.alias;
        }
    };

    // Every table reference of the statement, in order; derived tables "(SELECT …) x" are left out.
    static QList<Table> Tables(const QString& statement);

    // What `qualifier` (the text before the dot, as typed: k, "K x", s.kunde, "s"."kunde") stands for
    // in the statement: the table of an alias, a table named there, or for "s.t" that table in that
    // schema. False when it is none of these.
    static bool Resolve(const QString& statement, const QString& qualifier, Table& table);

    // The qualifier that ends right before a final "." of `before` (the text up to the caret):
    // "k" for "WHERE k.", "s.kunde" for "JOIN s.kunde.", "\"K x\"" for "\"K x\"."; empty when
    // `before` does not end with a dot after a name.
    static QString QualifierBeforeDot(const QString& before);

    // The statement around `position` of the text: from after the last ";" before it to the next
    // ";" after it, ";" inside quotes and comments not counting.
    static QString StatementAt(const QString& text, int position);
};
