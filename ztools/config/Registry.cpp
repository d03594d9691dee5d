/*
 * Keeps m_text as the source of truth and rebuilds the table and key list from it in Parse.
 * GetValue and SetValue scan the text itself through Pairs and FindPair, comparing keys without
 * regard to case, while operator[] uses the case-sensitive table. SetValue edits or extends the
 * text and updates table and key list with it, and indexed access goes through m_keys. Serialize
 * stores only the text and reparses it when loading.
 */
#include "config/Registry.h"

#include <QDataStream>

#include <stdexcept>

CZRegistry::CZRegistry(const QString& text) : m_text(text)
{
    Parse();
}

QList<CZRegistry::Field> CZRegistry::Pairs() const
{
    QList<Field> pairs;
    qsizetype start = 0;
    // "<=" also visits the empty field after a trailing ";" and in an empty text; fields without
    // "=" are skipped. Example: "a=1;x;b=2" gives fields (0,3) and (6,3).
    while (start <= m_text.size()) {
        qsizetype end = m_text.indexOf(QLatin1Char(';'), start);
        if (end < 0)
            end = m_text.size();
        // The search runs over the whole rest of the text, so only the comparison with end
        // confines it to this field.
        const qsizetype equals = m_text.indexOf(QLatin1Char('='), start);
        if (equals >= 0 && equals < end)
            pairs.append(Field{start, end - start});
        start = end + 1;
    }
    return pairs;
}

bool CZRegistry::FindPair(const QString& key, Field& found) const
{
    for (const Field& field : Pairs()) {
        const QStringView text = QStringView(m_text).mid(field.start, field.length);
        const QStringView fieldKey = text.left(text.indexOf(QLatin1Char('=')));
        if (fieldKey.compare(key, Qt::CaseInsensitive) == 0) {
            found = field;
            return true;
        }
    }
    return false;
}

void CZRegistry::Parse()
{
    // For a repeated key the table keeps the later value, while m_keys lists each occurrence and
    // GetValue, scanning the text, returns the first.
    m_table.clear();
    m_table.reserve(10);
    m_keys.clear();
    for (const Field& field : Pairs()) {
        const QString text = m_text.mid(field.start, field.length);
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        const QString key = text.left(equals);
        m_table.insert(key, text.mid(equals + 1));
        m_keys.append(key);
    }
}

bool CZRegistry::GetValue(const QString& key, QString& value) const
{
    Field field {};
    if (!FindPair(key, field))
        return false;
    const QString text = m_text.mid(field.start, field.length);
    value = text.mid(text.indexOf(QLatin1Char('=')) + 1);
    return true;
}

const QString* CZRegistry::operator[](const QString& key) const
{
    const auto it = m_table.constFind(key);
    return it == m_table.cend() ? nullptr : &it.value();
}

void CZRegistry::SetValue(const QString& key, const QString& value)
{
    const QString pair = key + QLatin1Char('=') + value;
    Field field {};
    if (FindPair(key, field)) {
        // Replacing in place keeps the pair where it was; m_keys already lists the key, so it is
        // not appended again.
        m_text.replace(field.start, field.length, pair);
        m_table.insert(key, value);
        return;
    }
    // Without the separator, appending "b=2" to "a=1" would read back as key "a" with value
    // "1b=2".
    if (!m_text.isEmpty() && !m_text.endsWith(QLatin1Char(';')))
        m_text += QLatin1Char(';');
    m_text += pair;
    m_table.insert(key, value);
    m_keys.append(key);
}

void CZRegistry::Append(const QString& text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return;
    SetValue(text.left(at), text.mid(at + 1));
}

void CZRegistry::Append(const CZRegistry& other)
{
    // A text that does not end in ";" would otherwise glue its last field to the other's first.
    if (!m_text.isEmpty() && !m_text.endsWith(QLatin1Char(';')) && !other.m_text.isEmpty())
        m_text += QLatin1Char(';');
    m_text += other.m_text;
    for (auto it = other.m_table.cbegin(); it != other.m_table.cend(); ++it)
        m_table.insert(it.key(), it.value());
    m_keys += other.m_keys;
}

bool CZRegistry::AddNewSection(const QString& name)
{
    QString value;
    if (GetValue(SectionKey(name), value))
        return false;
    SetValue(SectionKey(name), name);
    return true;
}

const QString& CZRegistry::GetKeyAt(int index) const
{
    // The check makes every indexed operation throw instead of reading outside the list.
    if (index < 0 || index >= m_keys.size())
        throw std::invalid_argument("CZRegistry: index out of range");
    return m_keys.at(index);
}

bool CZRegistry::GetValueAt(int index, QString& value) const
{
    // Lookup is by key, so each index of a repeated key yields the first pair's value.
    return GetValue(GetKeyAt(index), value);
}

bool CZRegistry::GetKeyValuePairAt(int index, QString& pair) const
{
    const QString& key = GetKeyAt(index);
    QString value;
    if (!GetValue(key, value))
        return false;
    pair = key + QLatin1Char('=') + value;
    return true;
}

bool CZRegistry::IsSection(int index) const
{
    const QString& key = GetKeyAt(index);
    QString value;
    if (!GetValue(key, value))
        return false;
    // A marker is a pair whose key is SectionKey of its own value: "SECTION[Main]=Main" counts,
    // "SECTION[Main]=Other" does not.
    return key.compare(SectionKey(value), Qt::CaseInsensitive) == 0;
}

void CZRegistry::Serialize(QDataStream& archive, bool storing)
{
    if (storing) {
        archive << m_text;
        return;
    }
    QString text;
    archive >> text;
    // On a failed read the previous text, table and keys are kept.
    if (archive.status() != QDataStream::Ok)
        return;
    m_text = text;
    Parse();
}
