#include "engine/StatementSplitter.h"

#include "engine/CommandTokenizer.h"

#include <stdexcept>

namespace {

[[noreturn]] void ThrowBadIndex(const char* what)
{
    throw std::invalid_argument(what);
}

}

CZSQL::CZSQL(const QString& text)
{
    SetSQL(text);
}

void CZSQL::SetSQL(const QString& text)
{
    m_statements.clear();
    m_endLines.clear();
    m_text = text;
    Parse();
}

const QString& CZSQL::GetAt(int i) const
{
    if (i < 0 || i >= m_statements.size())
        ThrowBadIndex("CZSQL::GetAt: index out of range");
    return m_statements.at(i);
}

int CZSQL::GetLineFrom(int i) const
{
    const int n = GetSize();
    if (i < 0)
        ThrowBadIndex("CZSQL::GetLineFrom: negative index");
    if (i == 0)
        return 1;
    if (n == 0)
        ThrowBadIndex("CZSQL::GetLineFrom: no statements");
    if (i < n)
        return int(m_endLines.at(i - 1) + 1);
    return int(m_endLines.at(n - 1));
}

int CZSQL::GetLineTo(int i) const
{
    const int n = GetSize();
    if (i < 0)
        return 0;
    if (n == 0)
        ThrowBadIndex("CZSQL::GetLineTo: no statements");
    return int(m_endLines.at(i < n ? i : n - 1));
}

QString CZSQL::GetLinesAt(int i) const
{
    const int from = GetLineFrom(i);
    const int to = GetLineTo(i);
    if (from == to)
        return QStringLiteral("Zeile %1").arg(to);
    return QStringLiteral("Zeilen %1-%2").arg(from).arg(to);
}

int CZSQL::FindLine(int line) const
{
    const int n = GetSize();
    if (n == 0)
        ThrowBadIndex("CZSQL::FindLine: no statements");
    const unsigned wanted = unsigned(line);
    for (int i = 0; i < n; ++i) {
        if (unsigned(GetLineFrom(i)) <= wanted && unsigned(GetLineTo(i)) >= wanted)
            return i;
    }
    return int(m_endLines.at(n - 1));
}

bool CZSQL::IsSingleSelectStmt(int i) const
{
    const int n = GetSize();
    if (n == 0 || i == n)
        return false;
    if (i == -1 || i > n)
        i = 0;
    else if (i < 0)
        ThrowBadIndex("CZSQL::IsSingleSelectStmt: negative index");
    const QString& statement = m_statements.at(i);
    qsizetype start = 0;
    while (start < statement.size() && statement.at(start).isSpace())
        ++start;
    return QStringView(statement).mid(start).startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

bool CZSQL::Append(const QString& statement)
{
    if (!statement.isEmpty()) {
        m_statements.append(statement);
        m_endLines.append(m_line);
    }
    return true;
}

int CZSQL::PreInterprete(const QString& statement)
{
    // Cheap test first: most statements cannot tokenize to DELIMITER (quotes and closing braces
    // vanish in the tokenizer, a leading "{" makes the whole text one word).
    qsizetype first = 0;
    while (first < statement.size() && (statement.at(first) == u'"' || statement.at(first) == u'}'))
        ++first;
    if (first >= statement.size() || statement.at(first).toLower() != u'd')
        return 0;
    QStringList words;
    if (TokenizeCommand(statement, words) != 0 || words.size() != 2
        || words.at(0).compare(QLatin1String("DELIMITER"), Qt::CaseInsensitive) != 0)
        return 0;
    m_delimiter = words.at(1).at(0);
    return 1;
}

void CZSQL::EndStatement(QString& statement)
{
    const QString trimmed = statement.trimmed();
    if (!PreInterprete(trimmed))
        Append(trimmed);
    statement.clear();
}

namespace {

// Characters that need a rule of their own; everything else is copied in runs.
struct SpecialTable
{
    bool special[128] = {};
    explicit SpecialTable(QChar delimiter)
    {
        for (char c : {'\n', '"', '\'', '*', '-', '/', '{', '}'})
            special[int(c)] = true;
        if (delimiter.unicode() < 128)
            special[delimiter.unicode()] = true;
    }
    bool IsSpecial(char16_t c, char16_t delimiter) const { return c < 128 ? special[c] : c == delimiter; }
};

}

int CZSQL::Parse()
{
    m_statements.clear();
    m_line = 1;

    bool singleQuote = false;
    bool doubleQuote = false;
    bool lineComment = false;
    bool blockComment = false;
    bool bracket = false;
    QString statement;
    statement.reserve(256);

    const QChar* const begin = m_text.constData();
    const qsizetype size = m_text.size();
    SpecialTable table(m_delimiter);
    for (qsizetype pos = 0; pos < size; ++pos) {
        const bool inComment = lineComment || blockComment;
        char16_t c = begin[pos].unicode();

        // Fast paths: ordinary text is copied as one run, comment text skipped up to its end marker.
        if (!inComment && !table.IsSpecial(c, m_delimiter.unicode())) {
            const qsizetype start = pos;
            while (pos + 1 < size && !table.IsSpecial(begin[pos + 1].unicode(), m_delimiter.unicode()))
                ++pos;
            statement.append(begin + start, pos - start + 1);
            continue;
        }
        if (lineComment && c != u'\n') {
            while (pos + 1 < size && begin[pos + 1].unicode() != u'\n')
                ++pos;
            continue;
        }
        if (blockComment && c != u'\n' && c != u'*') {
            while (pos + 1 < size && begin[pos + 1].unicode() != u'\n' && begin[pos + 1].unicode() != u'*')
                ++pos;
            continue;
        }

        const char16_t next = pos + 1 < size ? begin[pos + 1].unicode() : 0;
        const bool inQuotes = singleQuote || doubleQuote;

        switch (c) {
        case u'\n':
            statement += QLatin1Char(' ');
            lineComment = false;
            ++m_line;
            continue;
        case u'"':
            if (inComment)
                continue;
            statement += QChar(c);
            if (!bracket && !singleQuote)
                doubleQuote = !doubleQuote;
            continue;
        case u'\'':
            if (inComment)
                continue;
            statement += QChar(c);
            if (!bracket && !doubleQuote)
                singleQuote = !singleQuote;
            continue;
        case u'*':
            if (blockComment && next == u'/') {
                blockComment = false;
                ++pos;
            } else if (!inComment) {
                statement += QChar(c);
            }
            continue;
        case u'-':
            if (inComment)
                continue;
            if (inQuotes || next != u'-')
                statement += QChar(c);
            else
                lineComment = true;
            continue;
        case u'/':
            if (inComment)
                continue;
            if (!inQuotes && next == u'*')
                blockComment = true;
            else
                statement += QChar(c);
            continue;
        case u'{':
            if (inComment)
                continue;
            if (!inQuotes && !bracket)
                bracket = true;
            // A brace that opens nothing still belongs to the text (it may be quoted).
            statement += QChar(c);
            continue;
        case u'}':
            if (inComment)
                continue;
            if (!inQuotes && bracket)
                bracket = false;
            statement += QChar(c);
            continue;
        default:
            break;
        }

        if (inComment)
            continue;
        if (c == m_delimiter.unicode() && !inQuotes) {
            EndStatement(statement);
            table = SpecialTable(m_delimiter);
        } else {
            statement += QChar(c);
        }
    }

    const QString rest = statement.trimmed();
    if (!rest.isEmpty())
        Append(rest);
    if (m_statements.isEmpty() && !m_text.isEmpty())
        Append(m_text);
    return 1;
}
