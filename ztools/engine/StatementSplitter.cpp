#include "engine/StatementSplitter.h"

#include "engine/CommandTokenizer.h"

#include <algorithm>
#include <cstring>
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
    m_text = text;
    Parse();
}

QStringView CZSQL::View(int i) const
{
    const Statement& statement = m_statements[std::size_t(i)];
    return QStringView(statement.inSource ? m_text : m_texts).mid(statement.begin, statement.length);
}

QString CZSQL::GetAt(int i) const
{
    if (i < 0 || i >= GetSize())
        ThrowBadIndex("CZSQL::GetAt: index out of range");
    return View(i).toString();
}

QStringList CZSQL::GetStatements() const
{
    QStringList statements;
    statements.reserve(GetSize());
    for (int i = 0; i < GetSize(); ++i)
        statements.append(View(i).toString());
    return statements;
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
        return int(m_statements[std::size_t(i) - 1].endLine + 1);
    return int(m_statements.back().endLine);
}

int CZSQL::GetLineTo(int i) const
{
    const int n = GetSize();
    if (i < 0)
        return 0;
    if (n == 0)
        ThrowBadIndex("CZSQL::GetLineTo: no statements");
    return int(m_statements[std::size_t(i < n ? i : n - 1)].endLine);
}

QString CZSQL::GetLinesAt(int i) const
{
    const int from = GetLineFrom(i);
    const int to = GetLineTo(i);
    // A statement after another on the same line "begins" after its end line: it is on that line.
    if (from >= to)
        return QStringLiteral("Zeile %1").arg(to);
    return QStringLiteral("Zeilen %1-%2").arg(from).arg(to);
}

int CZSQL::FindLine(int line) const
{
    const int n = GetSize();
    if (n == 0)
        ThrowBadIndex("CZSQL::FindLine: no statements");
    // The statements end on ascending lines, and a statement begins on the line after its
    // predecessor ends: the first one that ends on or after the line holds it. A script of many
    // GOTOs asks once per jump, so this must not walk the statements.
    const unsigned wanted = unsigned(line);
    const auto found = std::lower_bound(m_statements.begin(), m_statements.end(), wanted,
                                        [](const Statement& statement, unsigned value) { return statement.endLine < value; });
    if (found != m_statements.end()) {
        const int index = int(found - m_statements.begin());
        if (unsigned(GetLineFrom(index)) <= wanted)
            return index;
    }
    return int(m_statements.back().endLine);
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
    QStringView statement = View(i);
    while (!statement.isEmpty() && statement.front().isSpace())
        statement = statement.mid(1);
    return statement.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

qsizetype CZSQL::GetSourceBegin(int i) const
{
    if (i < 0 || i >= GetSize())
        ThrowBadIndex("CZSQL::GetSourceBegin: index out of range");
    return m_statements[std::size_t(i)].sourceBegin;
}

qsizetype CZSQL::GetSourceEnd(int i) const
{
    if (i < 0 || i >= GetSize())
        ThrowBadIndex("CZSQL::GetSourceEnd: index out of range");
    return m_statements[std::size_t(i)].sourceEnd;
}

int CZSQL::FindStatementAt(qsizetype position) const
{
    if (m_statements.empty())
        return -1;
    // The delimiters stand in ascending order; appended statements (stop -1) come after them all.
    const auto found = std::lower_bound(m_statements.begin(), m_statements.end(), position,
                                        [](const Statement& statement, qsizetype value) {
                                            return statement.stop >= 0 && statement.stop + 1 < value;
                                        });
    if (found == m_statements.end())
        return GetSize() - 1;
    return int(found - m_statements.begin());
}

bool CZSQL::Append(const QString& statement)
{
    if (!statement.isEmpty()) {
        m_statements.push_back({m_texts.size(), statement.size(), m_line, false, -1, -1, -1});
        m_texts.append(statement);
    }
    return true;
}

namespace {

// A necessary condition for a DELIMITER line, cheap enough for every statement: the tokenizer
// drops quotes and braces, splits at white space, trims its words and turns no escape into a
// letter, so the first word can only be DELIMITER when the first nine other characters spell it.
bool MayBeDelimiterLine(QStringView statement)
{
    static const char16_t kWord[] = u"delimiter";
    if (statement.startsWith(u'{'))
        return false;
    int matched = 0;
    for (const QChar c : statement) {
        if (c == u'"' || c == u'{' || c == u'}' || c.isSpace())
            continue;
        const char16_t u = c.unicode();
        const char16_t folded =
            u < 0x80 ? (u >= u'A' && u <= u'Z' ? char16_t(u | 0x20) : u) : c.toCaseFolded().unicode();
        if (folded != kWord[matched])
            return false;
        if (++matched == 9)
            return true;
    }
    return false;
}

// The characters of the quoting and comment rules take precedence over the delimiter: when it is
// one of them it never ends a statement, and searching for it would only stop the scan for nothing.
char16_t EffectiveDelimiter(QChar delimiter)
{
    switch (delimiter.unicode()) {
    case u'\n': case u'"': case u'\'': case u'*': case u'-': case u'/': case u'{': case u'}':
        return u'\n';
    default:
        return delimiter.unicode();
    }
}

#ifdef __SSE2__
// One bit per character of the sixteen at `text`, set where it is one of `wanted`. The compares
// are spelt out rather than looped over, so that they stay in registers.
template <typename... Chars>
inline unsigned MatchMask16(const char16_t* text, Chars... wanted)
{
    const auto hits = [&](__m128i chunk) {
        __m128i hit = _mm_setzero_si128();
        ((hit = _mm_or_si128(hit, _mm_cmpeq_epi16(chunk, _mm_set1_epi16(short(wanted))))), ...);
        return hit;
    };
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 8));
    // One byte per character: the hits are all-ones or zero, which saturation keeps.
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(hits(low), hits(high))));
}
#endif

// Position of the first of `wanted` at or after pos, or size. Sixteen characters are compared at
// a time where the processor allows, so plain text costs a few instructions per vector.
template <typename... Chars>
inline qsizetype FindAny(const char16_t* text, qsizetype pos, qsizetype size, Chars... wanted)
{
#ifdef __SSE2__
    while (pos + 16 <= size) {
        const unsigned mask = MatchMask16(text + pos, wanted...);
        if (mask)
            return pos + __builtin_ctz(mask);
        pos += 16;
    }
#endif
    for (; pos < size; ++pos) {
        const char16_t c = text[pos];
        if (((c == wanted) || ...))
            return pos;
    }
    return size;
}


// FindAny for the characters that matter outside quotes and comments, which remembers the hits of
// the sixteen characters it compared last: stops there often come in pairs (a delimiter and a line
// feed, two braces), and the second one is then found without comparing again.
template <typename... Chars>
class WindowFinder
{
public:
    qsizetype Find(const char16_t* text, qsizetype pos, qsizetype size, Chars... wanted)
    {
        if (pos >= m_window && pos < m_window + 16) {
            const unsigned rest = m_mask & (~0u << (pos - m_window));
            if (rest)
                return m_window + __builtin_ctz(rest);
            pos = m_window + 16;
        }
#ifdef __SSE2__
        while (pos + 16 <= size) {
            const unsigned mask = MatchMask16(text + pos, wanted...);
            if (mask) {
                m_window = pos;
                m_mask = mask;
                return pos + __builtin_ctz(mask);
            }
            pos += 16;
        }
#endif
        return FindAny(text, pos, size, wanted...);
    }
    // The characters looked for have changed.
    void Forget() { m_window = -32; }

private:
    qsizetype m_window = -32;
    unsigned m_mask = 0;
};
}

namespace {

// Collects the text of one statement at a time, trimmed as it goes: leading white space is never
// taken, trailing white space is taken back at the end. Most statements are one stretch of the
// source and stay just that; only a statement that loses a comment or a line feed inside is
// copied, into `out`. Blanks for line feeds are written only once text follows them.
class StatementText
{
public:
    StatementText(const char16_t* text, qsizetype size, char16_t* out)
        : m_text(text), m_size(size), m_out(out)
    {}

    bool IsEmpty() const { return m_viewBegin == m_viewEnd && m_used == m_start; }
    bool IsCopy() const { return m_used != m_start; }
    qsizetype Begin() const { return IsCopy() ? m_start : m_viewBegin; }
    qsizetype Length() const { return IsCopy() ? m_used - m_start : m_viewEnd - m_viewBegin; }
    QStringView View() const { return IsCopy() ? QStringView(m_out + m_start, m_used - m_start)
                                               : QStringView(m_text + m_viewBegin, m_viewEnd - m_viewBegin); }
    qsizetype Used() const { return m_used; }
    qsizetype SourceBegin() const { return m_sourceBegin; }
    qsizetype SourceEnd() const { return m_sourceEnd; }

    // The source characters [from, end) belong to the statement.
    void Keep(qsizetype from, qsizetype end)
    {
        if (IsEmpty()) {
            while (from < end && QChar::isSpace(m_text[from]))
                ++from;
            m_viewBegin = from;
            m_viewEnd = end > from ? end : from;
            m_blanks = 0;
            if (from < end) {
                m_sourceBegin = from;
                MarkEnd(from, end);
            }
            return;
        }
        if (from >= end)
            return;
        if (m_viewBegin != m_viewEnd) {
            Copy(m_viewBegin, m_viewEnd);
            m_viewBegin = m_viewEnd = 0;
        }
        for (; m_blanks > 0; --m_blanks)
            m_out[m_used++] = u' ';
        Copy(from, end);
        MarkEnd(from, end);
    }
    void Blank()
    {
        if (!IsEmpty())
            ++m_blanks;
    }
    void TrimEnd()
    {
        m_blanks = 0;
        if (IsCopy()) {
            while (m_used > m_start && QChar::isSpace(m_out[m_used - 1]))
                --m_used;
        } else {
            while (m_viewEnd > m_viewBegin && QChar::isSpace(m_text[m_viewEnd - 1]))
                --m_viewEnd;
        }
    }
    // Starts the next statement, keeping (or dropping) what this one copied.
    void Next(bool keepCopy)
    {
        if (keepCopy)
            m_start = m_used;
        else
            m_used = m_start;
        m_viewBegin = m_viewEnd = 0;
        m_blanks = 0;
    }

private:
    // Where the statement's text ends in the source, as far as it is known.
    void MarkEnd(qsizetype from, qsizetype end)
    {
        while (end > from && QChar::isSpace(m_text[end - 1]))
            --end;
        if (end > from)
            m_sourceEnd = end;
    }
    void Copy(qsizetype from, qsizetype end)
    {
        const qsizetype n = end - from;
#ifdef __SSE2__
        // Most pieces are a few words long: whole vectors are copied instead of calling memcpy.
        // Nothing is written before the source character it stands for (m_used <= from), so
        // rounding up stays inside the text and inside `out`, which is as long as the text.
        if (n <= 64 && from + ((n + 7) & ~qsizetype(7)) <= m_size) {
            for (qsizetype k = 0; k < n; k += 8) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(m_out + m_used + k),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_text + from + k)));
            }
            m_used += n;
            return;
        }
#endif
        std::memcpy(m_out + m_used, m_text + from, std::size_t(n) * sizeof(char16_t));
        m_used += n;
    }

    const char16_t* m_text;
    qsizetype m_size;
    char16_t* m_out;
    qsizetype m_viewBegin = 0;  // the statement as a stretch of the source, while it is one
    qsizetype m_viewEnd = 0;
    qsizetype m_start = 0;      // the statement's copy in out, once it needs one
    qsizetype m_used = 0;
    qsizetype m_blanks = 0;
    qsizetype m_sourceBegin = 0;
    qsizetype m_sourceEnd = 0;
};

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

int CZSQL::Parse()
{
    m_statements.clear();
    m_line = 1;

    const qsizetype size = m_text.size();
    const char16_t* const text = reinterpret_cast<const char16_t*>(m_text.constData());

    // A copied statement never needs more room than the text. The buffer keeps its room for the
    // next text unless it has become far too big.
    constexpr qsizetype kKeptRoom = qsizetype(1) << 20;
    if (m_texts.capacity() > kKeptRoom && m_texts.capacity() > 4 * size)
        m_texts = QString();
    m_texts.resize(size);
    StatementText statement(text, size, size ? reinterpret_cast<char16_t*>(m_texts.data()) : nullptr);
    qsizetype run = 0;  // first source character of the statement not yet handed over

    const auto flush = [&](qsizetype end) { statement.Keep(run, end); };
    const auto blank = [&] { statement.Blank(); };
    // Returns true when the statement was a DELIMITER line (and the delimiter has changed).
    const auto endStatement = [&](bool mayChangeDelimiter, qsizetype stop) {
        statement.TrimEnd();
        if (statement.IsEmpty())
            return false;
        if (mayChangeDelimiter && MayBeDelimiterLine(statement.View())
            && PreInterprete(statement.View().toString())) {
            statement.Next(false);
            return true;
        }
        m_statements.push_back({statement.Begin(), statement.Length(), m_line, !statement.IsCopy(),
                                statement.SourceBegin(), statement.SourceEnd(), stop});
        statement.Next(true);
        return false;
    };

    bool bracket = false;    // an ODBC escape bracket is open: quote characters quote nothing
    bool inComment = false;  // the text ended inside a comment
    char16_t delimiter = EffectiveDelimiter(m_delimiter);
    qsizetype pos = 0;
    WindowFinder<char16_t, char16_t, char16_t, char16_t, char16_t> inBracket;
    WindowFinder<char16_t, char16_t, char16_t, char16_t, char16_t, char16_t, char16_t> outside;
    // Outside quotes and comments the scan stops only at characters that can change something;
    // quoted text and comments are crossed by loops of their own that look only for their end and
    // for line feeds (a quote character in a comment, a brace in quotes or a star outside a comment
    // is plain text there).
    while (pos < size) {
        pos = bracket ? inBracket.Find(text, pos, size, u'\n', u'-', u'/', u'}', delimiter)
                      : outside.Find(text, pos, size, u'\n', u'\'', u'"', u'-', u'/', u'{', delimiter);
        if (pos == size)
            break;
        const char16_t c = text[pos];
        const char16_t next = pos + 1 < size ? text[pos + 1] : u'\0';
        switch (c) {
        case u'\n':
            flush(pos);
            blank();
            ++m_line;
            run = ++pos;
            break;
        case u'\'':
        case u'"':
            // Found only with no escape bracket open. The quotes are kept with the text.
            for (++pos;;) {
                pos = FindAny(text, pos, size, u'\n', c);
                if (pos == size || text[pos] == c)
                    break;
                flush(pos);
                blank();
                ++m_line;
                run = ++pos;
            }
            if (pos < size)
                ++pos;
            break;
        case u'-':
            if (next != u'-') {
                ++pos;
                break;
            }
            flush(pos);
            pos = FindAny(text, pos + 2, size, u'\n');
            if (pos == size) {
                inComment = true;
                break;
            }
            blank();
            ++m_line;
            run = ++pos;
            break;
        case u'/':
            if (next != u'*') {
                ++pos;
                break;
            }
            // Only the slash is passed: the star belongs to the comment and may end it at once.
            flush(pos);
            for (++pos;;) {
                pos = FindAny(text, pos, size, u'\n', u'*');
                if (pos == size)
                    break;
                if (text[pos] == u'\n') {
                    blank();
                    ++m_line;
                } else if (pos + 1 < size && text[pos + 1] == u'/') {
                    ++pos;
                    break;
                }
                ++pos;
            }
            if (pos == size) {
                inComment = true;
                break;
            }
            run = ++pos;
            break;
        case u'{':
            // Found only with no bracket open.
            bracket = true;
            ++pos;
            break;
        case u'}':
            // Found only with a bracket open.
            bracket = false;
            ++pos;
            break;
        default:
            // The delimiter ends the statement; it never becomes part of one.
            flush(pos);
            if (endStatement(true, pos)) {
                delimiter = EffectiveDelimiter(m_delimiter);
                inBracket.Forget();
                outside.Forget();
            }
            run = ++pos;
            break;
        }
    }
    if (!inComment)
        flush(size);
    endStatement(false, size);

    if (m_statements.empty() && size > 0)
        m_statements.push_back({0, size, m_line, true, 0, size, size});
    m_texts.resize(statement.Used());
    if (m_statements.capacity() > 4 * m_statements.size() + 4096)
        m_statements.shrink_to_fit();
    return 1;
}
