#include "engine/StatementSplitter.h"

#include "engine/CommandTokenizer.h"

#include <stdexcept>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

namespace {

// A necessary condition for a DELIMITER line, cheap enough for every statement: the tokenizer drops
// quotes and braces and turns no escape into a letter, so the first word can only be DELIMITER when
// the first nine other characters spell it.
bool MayBeDelimiterLine(const QString& statement)
{
    static const char16_t kWord[] = u"delimiter";
    if (statement.startsWith(QLatin1Char('{')))
        return false;
    int matched = 0;
    for (const QChar c : statement) {
        if (c == u'"' || c == u'{' || c == u'}' || c.isSpace())
            continue;
        if (c.toCaseFolded().unicode() != kWord[matched])
            return false;
        if (++matched == 9)
            return true;
    }
    return false;
}

// An exact-size copy of the text without white space at either end.
QString TrimmedCopy(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    while (end > begin && text.at(end - 1).isSpace())
        --end;
    return QString(text.constData() + begin, end - begin);
}

}

int CZSQL::PreInterprete(const QString& statement)
{
    if (!MayBeDelimiterLine(statement))
        return 0;
    QStringList words;
    if (TokenizeCommand(statement, words) != 0 || words.size() != 2
        || words.at(0).compare(QLatin1String("DELIMITER"), Qt::CaseInsensitive) != 0)
        return 0;
    m_delimiter = words.at(1).at(0);
    return 1;
}

namespace {

// Finds the next character that needs a rule of its own (line feed, quotes, comment and bracket
// characters, the delimiter); everything before it is copied as one run. Eight characters are
// tested at a time where the processor allows.
class SpecialFinder
{
public:
    explicit SpecialFinder(char16_t delimiter) : m_delimiter(delimiter) {}

    bool IsSpecial(char16_t c) const
    {
        switch (c) {
        case u'\n': case u'"': case u'\'': case u'*': case u'-': case u'/': case u'{': case u'}':
            return true;
        default:
            return c == m_delimiter;
        }
    }

    qsizetype Next(const char16_t* text, qsizetype pos, qsizetype size) const
    {
#ifdef __SSE2__
        const __m128i delimiter = _mm_set1_epi16(short(m_delimiter));
        while (pos + 8 <= size) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
            __m128i hit = _mm_cmpeq_epi16(chunk, delimiter);
            for (const short special : kSpecials)
                hit = _mm_or_si128(hit, _mm_cmpeq_epi16(chunk, _mm_set1_epi16(special)));
            const int mask = _mm_movemask_epi8(hit);
            if (mask)
                return pos + __builtin_ctz(unsigned(mask)) / 2;
            pos += 8;
        }
#endif
        while (pos < size && !IsSpecial(text[pos]))
            ++pos;
        return pos;
    }

private:
    static constexpr short kSpecials[] = {'\n', '"', '\'', '*', '-', '/', '{', '}'};
    char16_t m_delimiter;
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

    const QChar* const begin = m_text.constData();
    const char16_t* const text = reinterpret_cast<const char16_t*>(begin);
    const qsizetype size = m_text.size();
    SpecialFinder finder(m_delimiter.unicode());
    // Room for one statement per delimiter character saves growing the lists over and over.
    const qsizetype expected = QStringView(m_text).count(m_delimiter) + 1;
    m_statements.reserve(expected);
    m_endLines.reserve(expected);

    // Characters that go into the statement unchanged are not copied one by one: they form a run
    // of the source that is copied only when something is dropped or replaced, or the statement ends.
    QString buffer;
    qsizetype runStart = -1;
    const auto keep = [&](qsizetype pos) {
        if (runStart < 0)
            runStart = pos;
    };
    const auto flush = [&](qsizetype end) {
        if (runStart >= 0) {
            buffer.append(begin + runStart, end - runStart);
            runStart = -1;
        }
    };
    const auto endStatement = [&](qsizetype end) {
        // Most statements are one run of the source: no need to copy them twice.
        QStringView statement;
        if (buffer.isEmpty() && runStart >= 0) {
            statement = QStringView(begin + runStart, end - runStart);
            runStart = -1;
        } else {
            flush(end);
            statement = buffer;
        }
        const QString trimmed = TrimmedCopy(statement);
        buffer.resize(0);
        return trimmed;
    };

    for (qsizetype pos = 0; pos < size; ++pos) {
        const char16_t c = text[pos];
        const bool inComment = lineComment || blockComment;

        if (!inComment && !finder.IsSpecial(c)) {
            keep(pos);
            pos = finder.Next(text, pos + 1, size) - 1;
            continue;
        }
        if (lineComment && c != u'\n') {
            while (pos + 1 < size && text[pos + 1] != u'\n')
                ++pos;
            continue;
        }
        if (blockComment && c != u'\n' && c != u'*') {
            while (pos + 1 < size && text[pos + 1] != u'\n' && text[pos + 1] != u'*')
                ++pos;
            continue;
        }

        const char16_t next = pos + 1 < size ? text[pos + 1] : 0;
        const bool inQuotes = singleQuote || doubleQuote;

        switch (c) {
        case u'\n':
            flush(pos);
            buffer += QLatin1Char(' ');
            lineComment = false;
            ++m_line;
            continue;
        case u'"':
            if (inComment)
                continue;
            keep(pos);
            if (!bracket && !singleQuote)
                doubleQuote = !doubleQuote;
            continue;
        case u'\'':
            if (inComment)
                continue;
            keep(pos);
            if (!bracket && !doubleQuote)
                singleQuote = !singleQuote;
            continue;
        case u'*':
            if (blockComment && next == u'/') {
                blockComment = false;
                ++pos;
            } else if (!inComment) {
                keep(pos);
            }
            continue;
        case u'-':
            if (inComment)
                continue;
            if (inQuotes || next != u'-') {
                keep(pos);
            } else {
                flush(pos);
                lineComment = true;
            }
            continue;
        case u'/':
            if (inComment)
                continue;
            if (!inQuotes && next == u'*') {
                flush(pos);
                blockComment = true;
            } else {
                keep(pos);
            }
            continue;
        case u'{':
            if (inComment)
                continue;
            if (!inQuotes && !bracket)
                bracket = true;
            // A brace that opens nothing still belongs to the text (it may be quoted).
            keep(pos);
            continue;
        case u'}':
            if (inComment)
                continue;
            if (!inQuotes && bracket)
                bracket = false;
            keep(pos);
            continue;
        default:
            break;
        }

        if (inComment)
            continue;
        if (inQuotes) {
            keep(pos);
            continue;
        }
        // The delimiter ends the statement; it never becomes part of one.
        const QString statement = endStatement(pos);
        if (!PreInterprete(statement))
            Append(statement);
        finder = SpecialFinder(m_delimiter.unicode());
    }

    const QString rest = endStatement(size);
    if (!rest.isEmpty())
        Append(rest);
    if (m_statements.isEmpty() && !m_text.isEmpty())
        Append(m_text);
    return 1;
}
