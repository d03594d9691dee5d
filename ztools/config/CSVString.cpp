/*
 * Keeps a text with one separator character and its list of fields in step. Split derives the
 * fields from the text and Join derives the text from the fields; each constructor and assignment
 * calls the one that matches what it received. Joined text carries a separator at both ends.
 */
#include "config/CSVString.h"

#include <stdexcept>

CCSVString::CCSVString(const QString& text, QChar separator) : m_text(text), m_separator(separator)
{
    Split();
}

CCSVString::CCSVString(const QStringList& fields, QChar separator) : m_separator(separator), m_fields(fields)
{
    Join();
}

CCSVString& CCSVString::operator=(const QString& text)
{
    m_text = text;
    Split();
    return *this;
}

void CCSVString::Split()
{
    m_fields.clear();
    if (m_text.isEmpty())
        return;
    // For "a;b" split gives [a, b], an empty part is added at each end to make [, a, b, ], and mid
    // drops the first and last, leaving [a, b]; ";a;b;" splits to [, a, b, ] directly.
    QStringList parts = m_text.split(m_separator);
    // The framing separators: one in front unless the text starts with one, one at the end likewise.
    if (!m_text.startsWith(m_separator))
        parts.prepend(QString());
    if (!m_text.endsWith(m_separator))
        parts.append(QString());
    m_fields = parts.mid(1, parts.size() - 2);
}

void CCSVString::Join()
{
    m_text.clear();
    if (m_fields.isEmpty())
        return;
    // Fields [a, b] give ";a;b;", which Split reads back as [a, b].
    m_text = m_separator + m_fields.join(m_separator) + m_separator;
}

const QString& CCSVString::GetAt(int index) const
{
    if (index < 0 || index >= m_fields.size())
        throw std::invalid_argument("CCSVString: index out of range");
    return m_fields.at(index);
}

int CCSVString::Find(const QString& text, bool caseSensitive) const
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(text, cs) == 0)
            return i;
    }
    // -1 when no field matches; with duplicates the first index wins.
    return -1;
}

void CCSVString::Trim(int index)
{
    // Called only for its range check, which throws before the field is touched.
    GetAt(index);
    m_fields[index] = m_fields.at(index).trimmed();
}

void CCSVString::Trim()
{
    for (QString& field : m_fields)
        field = field.trimmed();
}

void CCSVString::Append(const QString& field)
{
    if (!m_text.isEmpty())
        m_text += m_separator;
    m_text += field;
    m_fields.append(field);
}

void CCSVString::Append(const QStringList& fields)
{
    m_fields += fields;
    Join();
}
