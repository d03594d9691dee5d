/*
 * Splits a simple SELECT statement into its field list, tables, WHERE condition and ORDER BY
 * items, and rebuilds the statement after each edit. Parse first swaps every quoted text for a
 * placeholder kept in m_strings, then walks the words through a small state machine; any
 * unexpected word clears all parts and answers 0. Each editing method changes one part and calls
 * Build. Build writes m_statement only with exactly one table and at least one field or *, and
 * Restore puts the quoted texts back.
 */
#include "engine/SQL.h"

namespace {

// The first word is split on blanks only; from then on a comma also separates words, so 'a,b'
// gives two fields.
const QString kWordSeparators = QStringLiteral(" \r\n\t");
const QString kListSeparators = QStringLiteral(", \r\n\t");
const QChar kQuote = QLatin1Char('"');

bool isKeyword(const QString& word)
{
    static const QStringList keywords = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"),
        QStringLiteral("ORDER"), QStringLiteral("BY"), QStringLiteral("GROUP"),
        QStringLiteral("ALL"), QStringLiteral("DISTINCT"), QStringLiteral("HAVING"), QString(),
    };
    return keywords.contains(word.toUpper());
}

bool isWord(const QString& word, const char* expected)
{
    return word.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// Reads the next word from position on, skipping and stopping at the given separators.
QString nextWord(const QString& text, qsizetype& position, const QString& separators)
{
    // Leading separators are skipped, so a word is empty only at the end of the text, which ends
    // the parse.
    while (position < text.size() && separators.contains(text.at(position)))
        ++position;
    const qsizetype start = position;
    while (position < text.size() && !separators.contains(text.at(position)))
        ++position;
    return text.mid(start, position - start);
}

enum class State { Start, Select, Fields, From, Tables, Where, Condition, OrderBy, Order, OrderList };

}

CSQL::CSQL(const QString& text, int parse) : m_statement(text)
{
    if (parse)
        Parse();
}

void CSQL::SetSQL(const QString& text)
{
    m_statement = text;
    Parse();
}

void CSQL::Clear()
{
    m_fields.clear();
    m_strings.clear();
    m_tables.clear();
    m_condition.clear();
    m_orderBy.clear();
    m_allFields = 0;
}

int CSQL::Parse()
{
    Clear();
    QString text = m_statement;

    // Quoted texts first, so that nothing inside them counts as a word or a keyword.
    for (qsizetype open = text.indexOf(kQuote); open >= 0; open = text.indexOf(kQuote)) {
        // Each pass handles the leftmost quote; replace swaps every copy of that quoted text, so
        // identical texts share one placeholder, the first being [#0#].
        const qsizetype close = text.indexOf(kQuote, open + 1);
        // An unmatched quote makes the whole statement unparsable.
        if (close < 0) {
            Clear();
            return 0;
        }
        const QString quoted = text.mid(open, close - open + 1);
        const QString placeholder = QStringLiteral("[#%1#]").arg(m_strings.size());
        m_strings.insert(placeholder, quoted);
        text.replace(quoted, placeholder);
    }

    State state = State::Start;
    State afterBy = State::Order;
    qsizetype position = 0;
    bool ok = true;
    bool done = false;
    // Worked example: SELECT * FROM t WHERE x=1 ORDER BY a DESC sets the all-fields flag, tables
    // [T], condition ' x=1' and ORDER BY items ['a DESC'], and ends in OrderList.
    while (ok && !done) {
        const QString word = nextWord(text, position, state == State::Start ? kWordSeparators : kListSeparators);
        if (word.isEmpty())
            break;
        const bool keyword = isKeyword(word);
        switch (state) {
        case State::Start:
            ok = isWord(word, "SELECT");
            state = State::Select;
            break;
        case State::Select:
            ok = !keyword;
            if (word == QLatin1String("*"))
                m_allFields = 1;
            else
                m_fields.append(word.toUpper());
            state = State::Fields;
            break;
        case State::Fields:
            if (isWord(word, "FROM")) {
                state = State::From;
            } else if (!keyword) {
                if (word == QLatin1String("*"))
                    m_allFields = 1;
                else
                    m_fields.append(word);
            } else {
                ok = false;
            }
            break;
        case State::From:
            ok = !keyword;
            m_tables.append(word.toUpper());
            state = State::Tables;
            break;
        case State::Tables:
            if (isWord(word, "WHERE"))
                state = State::Where;
            else if (isWord(word, "ORDER"))
                state = State::OrderBy;
            else if (!keyword)
                m_tables.append(word);
            else
                ok = false;
            break;
        case State::OrderBy:
            ok = isWord(word, "BY");
            state = afterBy;
            break;
        case State::Where:
            ok = !keyword;
            // Condition words each get a leading blank, and Build trims the result, so 'x = 1' is
            // stored as ' x = 1'.
            m_condition += QLatin1Char(' ') + word;
            state = State::Condition;
            break;
        case State::Condition:
            if (isWord(word, "ORDER")) {
                state = State::OrderBy;
            } else if (word == QLatin1String("AND") || word == QLatin1String("OR")) {
                // AND and OR lead back to Where, so a keyword right after them is refused.
                m_condition += QLatin1Char(' ') + word;
                state = State::Where;
            } else if (!keyword) {
                if (!m_condition.isEmpty())
                    m_condition += QLatin1Char(' ');
                m_condition += word;
            } else {
                ok = false;
            }
            break;
        case State::Order:
        case State::OrderList:
            // Once ORDER BY items have begun, a keyword ends the parse successfully and the rest
            // of the text stays unread.
            if (keyword) {
                done = true;
            } else if (isWord(word, "ASC") || isWord(word, "DESC")) {
                // A direction joins the item before it, so 'a DESC' is one item; a direction with
                // no item before it becomes an item of its own.
                if (m_orderBy.isEmpty())
                    m_orderBy.append(word);
                else
                    m_orderBy.last() += QLatin1Char(' ') + word;
                state = State::OrderList;
            } else {
                m_orderBy.append(word);
                state = State::OrderList;
            }
            break;
        }
    }
    // A statement that simply runs out of words must have reached a table, a condition or an order
    // item; 'SELECT a FROM' stops in From and fails.
    if (ok && !done)
        ok = state == State::Tables || state == State::Condition || state == State::OrderList;
    if (!ok) {
        Clear();
        return 0;
    }
    return 1;
}

QString CSQL::Restore(const QString& text) const
{
    QString result = text;
    for (auto it = m_strings.cbegin(); it != m_strings.cend(); ++it)
        result.replace(it.key(), it.value());
    return result;
}

int CSQL::Build()
{
    // More than one table, or no field and no *, leaves m_statement as it was and answers 0.
    if (m_tables.size() != 1 || (m_fields.isEmpty() && !m_allFields))
        return 0;
    QStringList select = m_fields;
    if (m_allFields)
        select.prepend(QStringLiteral("*"));
    QString statement = QStringLiteral("SELECT ") + select.join(QLatin1Char(','))
        + QStringLiteral(" FROM %1").arg(m_tables.first());
    const QString condition = m_condition.trimmed();
    if (!condition.isEmpty())
        statement += QStringLiteral(" WHERE %1").arg(condition);
    if (!m_orderBy.isEmpty())
        statement += QStringLiteral(" ORDER BY %1").arg(m_orderBy.join(QLatin1Char(',')));
    // Placeholders are replaced only in the built statement; the parts keep them.
    m_statement = Restore(statement);
    return 1;
}

QString CSQL::GetTable(int index) const
{
    return index >= 0 && index < m_tables.size() ? m_tables.at(index) : QString();
}

void CSQL::SetTable(const QString& name)
{
    // Without a table the name becomes the first; otherwise only the first is replaced, and Build
    // still refuses when there are several.
    if (m_tables.isEmpty())
        m_tables.append(name);
    else
        m_tables[0] = name;
    Build();
}

int CSQL::GetFields(QStringList& fields, int withStrings) const
{
    int count = 0;
    for (const QString& field : m_fields) {
        // Fields hold placeholders, so a quoted field is itself a key of m_strings and is left out
        // unless withStrings is set.
        if (!withStrings && m_strings.contains(field))
            continue;
        fields.append(field);
        ++count;
    }
    return count;
}

QString CSQL::GetFieldAt(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields.at(index) : QString();
}

int CSQL::FindField(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void CSQL::AppendField(const QString& name)
{
    // Names are compared without letter case, so appending 'A' next to 'a' changes nothing and
    // does not rebuild.
    if (FindField(name) >= 0)
        return;
    m_fields.append(name);
    Build();
}

int CSQL::RemoveField(int index)
{
    if (index < 0 || index >= m_fields.size())
        return 0;
    m_fields.removeAt(index);
    Build();
    return 1;
}

void CSQL::SetFields(const QStringList& fields)
{
    m_fields = fields;
    Build();
}

void CSQL::SetWhere(const QString& condition)
{
    m_condition = condition;
    Build();
}

int CSQL::GetOrderBy(int index, QString& expression, QString& direction) const
{
    if (index < 0 || index >= m_orderBy.size())
        return 0;
    // The last blank-separated word is the direction only when it is ASC or DESC: 'a DESC' gives
    // ('a', 'DESC'), and a bare 'a' gives ('a', 'ASC').
    const QString item = m_orderBy.at(index).trimmed();
    const qsizetype blank = item.lastIndexOf(QLatin1Char(' '));
    const QString last = blank < 0 ? QString() : item.mid(blank + 1);
    if (isWord(last, "ASC") || isWord(last, "DESC")) {
        expression = item.left(blank).trimmed();
        direction = last;
    } else {
        expression = item;
        direction = QStringLiteral("ASC");
    }
    return 1;
}

void CSQL::GetOrderBy(QString& items) const
{
    items = m_orderBy.join(QLatin1Char(','));
}

int CSQL::FindOrderBy(const QString& expression, QString& direction) const
{
    for (int i = 0; i < m_orderBy.size(); ++i) {
        QString itemExpression;
        QString itemDirection;
        GetOrderBy(i, itemExpression, itemDirection);
        if (itemExpression.compare(expression, Qt::CaseInsensitive) == 0) {
            direction = itemDirection;
            return i;
        }
    }
    return -1;
}

int CSQL::SetOrderBy(const QString& expression, const QString& direction)
{
    QString current;
    const int index = FindOrderBy(expression, current);
    const QString wanted = direction.isEmpty() ? QStringLiteral("ASC") : direction;
    // Answers 0 without rebuilding when no item has the expression or it already sorts that way;
    // an empty direction means ASC, so SetOrderBy('a', '') on a bare 'a' changes nothing.
    if (index < 0 || current.compare(wanted, Qt::CaseInsensitive) == 0)
        return 0;
    QString itemExpression;
    GetOrderBy(index, itemExpression, current);
    // The item is rewritten with its direction made explicit, e.g. 'a' with DESC becomes 'a DESC'.
    m_orderBy[index] = QStringLiteral("%1 %2").arg(itemExpression, wanted);
    Build();
    return 1;
}

void CSQL::AddOrderBy(const QString& expression, const QString& direction)
{
    m_orderBy.append(
        QStringLiteral("%1 %2").arg(expression, direction.isEmpty() ? QStringLiteral("ASC") : direction));
    Build();
}

void CSQL::ClearOrderBy()
{
    m_orderBy.clear();
    Build();
}
