/*
 * Splits a script into statements by the plainest possible rules. SplitScript walks the text one
 * character at a time and keeps flags for quotes, comments and a brace section. It gathers
 * statement text in a buffer and cuts it at each delimiter that stands outside quotes and
 * comments. Each cut piece goes through IsDelimiterLine: a DELIMITER command changes the delimiter
 * for the rest of the walk instead of being stored. Split carries the result and the delimiter in
 * force at the end, so a following script can be split starting from it.
 */
#pragma once
// The splitting rules applied one character at a time, as plainly as they can be written: the oracle
// that the fast splitter is compared with (by the engine tests and the splitter's fuzz target).
#include "engine/CommandTokenizer.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vtlmodel {

// Statements, the line each one ends on (counting from 1), and the final delimiter. operator==
// compares all three so a test can compare whole results.
struct Split
{
    QStringList statements;
    QList<unsigned> endLines;
    QChar delimiter;

    bool operator==(const Split& other) const
    {
        return statements == other.statements && endLines == other.endLines && delimiter == other.delimiter;
    }
};

// True only when the tokenizer succeeds and gives exactly two words, the first being DELIMITER in
// any case. The new delimiter is the first character of the second word, so "DELIMITER $" sets
// '$'.
inline bool IsDelimiterLine(const QString& statement, QChar& delimiter)
{
    QStringList words;
    if (TokenizeCommand(statement, words) != 0 || words.size() != 2
        || words.at(0).compare(QLatin1String("DELIMITER"), Qt::CaseInsensitive) != 0)
        return false;
    delimiter = words.at(1).at(0);
    return true;
}

inline Split SplitScript(const QString& text, QChar delimiter = QChar(u';'))
{
    Split result;
    // single and twin are the two kinds of quotes. bracket marks a {...} section. line counts line
    // feeds seen so far.
    bool single = false, twin = false, lineComment = false, blockComment = false, bracket = false;
    unsigned line = 1;
    QString current;
    const auto add = [&](const QString& statement) {
        if (!statement.isEmpty()) {
            result.statements.append(statement);
            result.endLines.append(line);
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        const bool inComment = lineComment || blockComment;
        const bool inQuotes = single || twin;
        // A line feed becomes a blank even inside quotes or comments, and it ends a line comment.
        if (c == u'\n') {
            current += QLatin1Char(' ');
            lineComment = false;
            ++line;
        } else if (c == u'"') {
            if (!inComment) {
                current += c;
                // Inside braces, and for a double quote inside single quotes (and the reverse), a
                // quote is plain text. That is why a delimiter in {fn CONCAT('a;b')} still splits.
                if (!bracket && !single)
                    twin = !twin;
            }
        } else if (c == u'\'') {
            if (!inComment) {
                current += c;
                if (!bracket && !twin)
                    single = !single;
            }
        } else if (c == u'*') {
            if (blockComment && next == u'/') {
                blockComment = false;
                ++i;
            } else if (!inComment) {
                current += c;
            }
        } else if (c == u'-') {
            if (!inComment) {
                // "--" starts a line comment only outside quotes; a single dash is kept as text.
                if (inQuotes || next != u'-')
                    current += c;
                else
                    lineComment = true;
            }
        } else if (c == u'/') {
            if (!inComment) {
                if (!inQuotes && next == u'*')
                    blockComment = true;
                else
                    current += c;
            }
        } else if (c == u'{') {
            if (!inComment) {
                // The first unquoted brace opens the section; nesting is not counted, so the first
                // unquoted closing brace ends it.
                if (!inQuotes && !bracket)
                    bracket = true;
                current += c;
            }
        } else if (c == u'}') {
            if (!inComment) {
                if (!inQuotes && bracket)
                    bracket = false;
                current += c;
            }
        } else if (c == delimiter) {
            // A quoted delimiter is kept as text; one inside a comment is dropped.
            if (inQuotes) {
                current += c;
            } else if (!inComment) {
                const QString statement = current.trimmed();
                // delimiter is passed by reference, so a DELIMITER statement switches the
                // character for the rest of the loop and is not stored.
                if (!IsDelimiterLine(statement, delimiter))
                    add(statement);
                current.clear();
            }
        } else if (!inComment) {
            current += c;
        }
    }
    // Text after the last delimiter is the final statement.
    add(current.trimmed());
    // When nothing was stored (only blanks, comments or a DELIMITER line), the untrimmed raw text
    // becomes the one statement, ending on the last line.
    if (result.statements.isEmpty() && !text.isEmpty())
        add(text);
    result.delimiter = delimiter;
    return result;
}

}
