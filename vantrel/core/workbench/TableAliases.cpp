/*
 * Reads SQL text as a flat list of tokens and walks it to find table references, without building
 * a syntax tree. Tokenize drops whitespace and comments, keeps quoted identifiers without their
 * quotes, and turns string literals into empty Literal tokens. Tables then scans the tokens for
 * FROM, JOIN, UPDATE and INTO and reads comma-separated dotted names with optional aliases, and
 * Resolve tokenizes the typed qualifier the same way and matches it against that list.
 * QualifierBeforeDot and StatementAt work on raw characters but share IsNameChar, SkipQuoted and
 * SkipComment with the tokenizer, so quotes and comments are treated alike everywhere. Nothing is
 * kept between calls.
 */
#include "workbench/TableAliases.h"

#include <QSet>

namespace {

// One lexical unit of the statement; a Punct token always holds exactly one character.
struct Token
{
    enum Kind { Word, Quoted, Literal, Punct };
    Kind kind;
    QString text; // a quoted identifier without its quotes
};

// Letters, digits, '_', '$' and '#' make up unquoted names, so "a$b#1" is read as one Word.
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

QChar CloserOf(QChar opener)
{
    return opener == QLatin1Char('[') ? QLatin1Char(']') : opener;
}

bool IsIdentifierQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[');
}

// Where the quoted text that starts at `start` ends (just past its closer); a doubled closer
// stands for itself. The end of the text when it is not closed.
int SkipQuoted(const QString& text, int start, QString* inner = nullptr)
{
    // A bracket quote closes with ']', while double quotes and backquotes close with themselves.
    const QChar closer = CloserOf(text.at(start));
    int i = start + 1;
    while (i < text.size()) {
        if (text.at(i) == closer) {
            // A doubled closer is unescaped to one character: "a""b" yields the inner text a"b.
            // With brackets the first ']' always ends the quote.
            if (closer != QLatin1Char(']') && i + 1 < text.size() && text.at(i + 1) == closer) {
                if (inner)
                    inner->append(closer);
                i += 2;
                continue;
            }
            return i + 1;
        }
        if (inner)
            inner->append(text.at(i));
        ++i;
    }
    // An unclosed quote runs to the end of the text, so every caller's scan loop stops there.
    return i;
}

// Past a comment that starts at `i`, or `i` itself when none does.
int SkipComment(const QString& text, int i)
{
    if (text.mid(i, 2) == QLatin1String("--")) {
        const int end = text.indexOf(QLatin1Char('\n'), i);
        // A line comment ends after its newline, or at the end of the text when there is no
        // newline; an unclosed block comment swallows the rest.
        return end < 0 ? int(text.size()) : end + 1;
    }
    if (text.mid(i, 2) == QLatin1String("/*")) {
        const int end = text.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? int(text.size()) : end + 2;
    }
    return i;
}

QList<Token> Tokenize(const QString& text)
{
    QList<Token> tokens;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (const int past = SkipComment(text, i); past != i) {
            i = past;
        } else if (c.isSpace()) {
            ++i;
        } else if (IsIdentifierQuote(c)) {
            QString inner;
            i = SkipQuoted(text, i, &inner);
            // "[My Table]" becomes a Quoted token with the text My Table.
            tokens.append({Token::Quoted, inner});
        } else if (c == QLatin1Char('\'')) {
            i = SkipQuoted(text, i);
            // The literal's content is dropped, so words inside it, such as 'FROM x', are never
            // scanned as keywords.
            tokens.append({Token::Literal, QString()});
        } else if (IsNameChar(c)) {
            const int start = i;
            while (i < text.size() && IsNameChar(text.at(i)))
                ++i;
            tokens.append({Token::Word, text.mid(start, i - start)});
        } else {
            // Any other character becomes its own Punct token, including '.', ',', '(' and
            // operators.
            tokens.append({Token::Punct, QString(c)});
            ++i;
        }
    }
    return tokens;
}

// Words that end a table reference instead of naming its alias.
bool IsReserved(const QString& word)
{
    static const QSet<QString> reserved{
        QStringLiteral("WHERE"),  QStringLiteral("JOIN"),      QStringLiteral("INNER"),  QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),  QStringLiteral("FULL"),      QStringLiteral("OUTER"),  QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"), QStringLiteral("ON"),       QStringLiteral("USING"),  QStringLiteral("GROUP"),
        QStringLiteral("ORDER"),  QStringLiteral("HAVING"),    QStringLiteral("LIMIT"),  QStringLiteral("OFFSET"),
        QStringLiteral("UNION"),  QStringLiteral("EXCEPT"),    QStringLiteral("INTERSECT"), QStringLiteral("MINUS"),
        QStringLiteral("SET"),    QStringLiteral("VALUES"),    QStringLiteral("SELECT"), QStringLiteral("FROM"),
        QStringLiteral("WINDOW"), QStringLiteral("FETCH"),     QStringLiteral("FOR"),    QStringLiteral("INTO"),
        QStringLiteral("RETURNING"), QStringLiteral("AS"),     QStringLiteral("WITH"),   QStringLiteral("AND"),
        QStringLiteral("OR"),     QStringLiteral("NOT"),       QStringLiteral("DEFAULT"), QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"), QStringLiteral("INSERT"),    QStringLiteral("QUALIFY"), QStringLiteral("PIVOT"),
    };
    // Compared upper-cased, so "where" and "Where" are reserved as well.
    return reserved.contains(word.toUpper());
}

bool IsPunct(const QList<Token>& tokens, int i, QChar c)
{
    return i < tokens.size() && tokens.at(i).kind == Token::Punct && tokens.at(i).text.at(0) == c;
}

// A name that can start a table reference or be an alias.
bool IsName(const QList<Token>& tokens, int i)
{
    if (i >= tokens.size())
        return false;
    const Token& token = tokens.at(i);
    // A quoted token counts as a name even when it spells a reserved word.
    return token.kind == Token::Quoted || (token.kind == Token::Word && !IsReserved(token.text));
}

bool IsWord(const QList<Token>& tokens, int i, const char* word)
{
    return i < tokens.size() && tokens.at(i).kind == Token::Word
           && tokens.at(i).text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The parts of a dotted name starting at `i`; `i` ends past it.
QStringList DottedName(const QList<Token>& tokens, int& i)
{
    QStringList parts;
    if (!IsName(tokens, i))
        return parts;
    parts.append(tokens.at(i++).text);
    // Stops at a dot that has no name after it: for the tokens s . kunde . the parts are s and
    // kunde, and the final '.' is left unread.
    while (IsPunct(tokens, i, QLatin1Char('.')) && IsName(tokens, i + 1)) {
        parts.append(tokens.at(i + 1).text);
        i += 2;
    }
    return parts;
}

// An optional alias at `i`: "AS name" or a plain name.
QString Alias(const QList<Token>& tokens, int& i)
{
    // For "AS" followed by punctuation, both branches fail, because AS is itself reserved; the
    // result is empty and `i` stays on AS.
    if (IsWord(tokens, i, "AS") && IsName(tokens, i + 1)) {
        i += 2;
        return tokens.at(i - 1).text;
    }
    if (IsName(tokens, i))
        return tokens.at(i++).text;
    return QString();
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}

QList<CTableAliases::Table> CTableAliases::Tables(const QString& statement)
{
    const QList<Token> tokens = Tokenize(statement);
    QList<Table> tables;
    int i = 0;
    while (i < tokens.size()) {
        // Keywords are recognised anywhere, so "INSERT INTO t" and "DELETE FROM t" both yield t.
        if (!(IsWord(tokens, i, "FROM") || IsWord(tokens, i, "JOIN") || IsWord(tokens, i, "UPDATE")
              || IsWord(tokens, i, "INTO"))) {
            ++i;
            continue;
        }
        ++i;
        // A list of references separated by commas.
        for (;;) {
            // "FROM ONLY t" and "JOIN LATERAL f" are read past their modifier.
            while (IsWord(tokens, i, "ONLY") || IsWord(tokens, i, "LATERAL"))
                ++i;
            if (IsPunct(tokens, i, QLatin1Char('('))) {
                // A derived table names no table of the catalog: its alias is passed over. Its
                // own FROM is read as the outer loop goes on inside it.
                ++i;
                // The derived table ends the list. Its inner tokens are then scanned by the outer
                // loop, so "FROM (SELECT * FROM a) x" yields a alone, since x follows ')' and not
                // a keyword.
                break;
            }
            const QStringList parts = DottedName(tokens, i);
            // No name follows, e.g. "FROM WHERE" or "FROM 'x'": nothing is added.
            if (parts.isEmpty())
                break;
            Table table;
            table.table = parts.last();
            // With three or more parts, only the last two are used: "db.s.t" gives schema s and
            // table t.
            if (parts.size() >= 2)
                table.schema = parts.at(parts.size() - 2);
            // For "FROM s.kunde k, auftrag AS a" this yields {s, kunde, k} and then {"", auftrag,
            // a}.
            table.alias = Alias(tokens, i);
            tables.append(table);
            if (!IsPunct(tokens, i, QLatin1Char(',')))
                break;
            ++i;
        }
    }
    return tables;
}

bool CTableAliases::Resolve(const QString& statement, const QString& qualifier, Table& table)
{
    const QList<Token> tokens = Tokenize(qualifier);
    int i = 0;
    const QStringList parts = DottedName(tokens, i);
    // The whole qualifier must be a single dotted name, so "k x" and "k(" are refused.
    if (parts.isEmpty() || i != tokens.size())
        return false;
    const QList<Table> tables = Tables(statement);
    if (parts.size() == 1) {
        // An alias hides a table of the same name.
        for (const Table& candidate : tables) {
            if (SameName(candidate.alias, parts.first())) {
                table = candidate;
                return true;
            }
        }
        for (const Table& candidate : tables) {
            if (SameName(candidate.table, parts.first())) {
                table = candidate;
                return true;
            }
        }
        return false;
    }
    const QString& schema = parts.at(parts.size() - 2);
    for (const Table& candidate : tables) {
        // Names are compared without regard to case, even quoted ones; for "db.s.t" only s and t
        // are compared.
        if (SameName(candidate.schema, schema) && SameName(candidate.table, parts.last())) {
            table = candidate;
            return true;
        }
    }
    // An "s.t" that the statement does not name still resolves, to that schema and table with no
    // alias.
    table = Table{schema, parts.last(), QString()};
    return true;
}

QString CTableAliases::QualifierBeforeDot(const QString& before)
{
    if (!before.endsWith(QLatin1Char('.')))
        return QString();
    // The walk runs backward from the final dot, one part at a time; `start` marks the leftmost
    // accepted part.
    const int end = int(before.size()) - 1;
    int dot = end;
    int start = end;
    for (;;) {
        int partStart = dot;
        if (dot > 0 && (before.at(dot - 1) == QLatin1Char('"') || before.at(dot - 1) == QLatin1Char('`')
                        || before.at(dot - 1) == QLatin1Char(']'))) {
            const QChar closer = before.at(dot - 1);
            const QChar opener = closer == QLatin1Char(']') ? QLatin1Char('[') : closer;
            // For `"K x".` the dot is at 5 and the closer at 4, and the search from 3 back finds
            // the opener at 0.
            const int open = before.lastIndexOf(opener, dot - 2);
            // A closer without an opener stops the walk at the parts already accepted.
            if (open < 0)
                break;
            partStart = open;
        } else {
            while (partStart > 0 && IsNameChar(before.at(partStart - 1)))
                --partStart;
        }
        // No name before this dot: for "x + ." the result is empty, since `start` is still `end`.
        if (partStart == dot)
            break;
        start = partStart;
        // For "JOIN s.kunde." the first part starts at 7 and is preceded by a dot at 6; the next
        // part starts at 5 and is preceded by a space, giving "s.kunde".
        if (start > 0 && before.at(start - 1) == QLatin1Char('.'))
            dot = start - 1;
        else
            break;
    }
    // The result keeps the quotes as typed, which Resolve then strips.
    return before.mid(start, end - start);
}

QString CTableAliases::StatementAt(const QString& text, int position)
{
    // A negative position gives the first statement, and one past the end gives the last.
    position = qBound(0, position, int(text.size()));
    int start = 0;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (const int past = SkipComment(text, i); past != i) {
            i = past;
        } else if (IsIdentifierQuote(c) || c == QLatin1Char('\'')) {
            // A quote is skipped whole, so a ';' inside it never splits the text.
            i = SkipQuoted(text, i);
        } else if (c == QLatin1Char(';')) {
            // A caret right before ';' belongs to the statement before it: in "a;b", position 1
            // gives "a" and position 2 gives "b". The ';' itself is never part of the result.
            if (i >= position)
                return text.mid(start, i - start);
            start = ++i;
        } else {
            ++i;
        }
    }
    // Without a later ';' the statement runs to the end of the text, unstripped of whitespace.
    return text.mid(start);
}
