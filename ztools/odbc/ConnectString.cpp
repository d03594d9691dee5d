/*
 * Parses ODBC connect strings into ordered pairs, edits them by case-insensitive key and writes
 * them back, using braces where a value needs them. Parse is the way in and ToString the way out;
 * Set, Remove and the filtering copies work on the pair list in between. Values that are dropped
 * or replaced are overwritten through ClearSecret first.
 */
#include "odbc/ConnectString.h"

#include <algorithm>

namespace {

bool SameKey(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}

void ClearSecret(QString& text)
{
    // A shared buffer would be copied before the fill and the shared characters left intact, so
    // only a buffer this text holds alone is overwritten.
    if (!text.isEmpty() && text.isDetached())
        text.fill(QLatin1Char('\0'));
    text.clear();
}

CConnectString CConnectString::Parse(const QString& text)
{
    CConnectString result;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), i);
        const qsizetype pieceEnd = semicolon < 0 ? n : semicolon;
        const qsizetype equals = text.indexOf(QLatin1Char('='), i);
        // For example, in "A;B=1" the piece "A" has its "=" beyond the semicolon, so it is skipped
        // and parsing resumes at "B=1".
        if (equals < 0 || equals > pieceEnd) {
            // An empty pair or a word without a value.
            i = pieceEnd + 1;
            continue;
        }
        const QString key = text.mid(i, equals - i).trimmed();
        qsizetype j = equals + 1;
        while (j < n && text.at(j) == QLatin1Char(' '))
            ++j;
        QString value;
        qsizetype end = pieceEnd;
        const bool braced = j < n && text.at(j) == QLatin1Char('{');
        if (braced) {
            ++j;
            while (j < n) {
                const QChar c = text.at(j);
                if (c == QLatin1Char('}')) {
                    // A doubled "}}" inside braces stands for one "}": "PWD={a}}b}" gives the
                    // value "a}b".
                    if (j + 1 < n && text.at(j + 1) == QLatin1Char('}')) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += c;
                ++j;
            }
            // Whatever stands between the closing brace and the next ";" belongs to no pair.
            const qsizetype next = text.indexOf(QLatin1Char(';'), j);
            // The search restarts after the closing brace rather than using pieceEnd, because a
            // ";" inside the braces must not end the pair.
            end = next < 0 ? n : next;
        } else {
            value = text.mid(j, pieceEnd - j).trimmed();
        }
        // A pair with an empty key is not kept, and its value is wiped before it goes out of
        // scope.
        if (!key.isEmpty())
            result.m_pairs.append({key, value, braced});
        else
            ClearSecret(value);
        i = end + 1;
    }
    return result;
}

qsizetype CConnectString::IndexOf(const QString& key) const
{
    for (qsizetype i = 0; i < m_pairs.size(); ++i)
        if (SameKey(m_pairs.at(i).key, key))
            return i;
    return -1;
}

bool CConnectString::Contains(const QString& key) const
{
    return IndexOf(key) >= 0;
}

QString CConnectString::Get(const QString& key) const
{
    const qsizetype i = IndexOf(key);
    return i < 0 ? QString() : m_pairs.at(i).value;
}

void CConnectString::Set(const QString& key, const QString& value)
{
    const qsizetype i = IndexOf(key);
    if (i < 0) {
        Append(key, value);
        return;
    }
    ClearSecret(m_pairs[i].value);
    m_pairs[i].value = value;
    // Later duplicates are removed walking backwards, so a removal never shifts an index still to
    // be visited. For example, with keys UID, PWD, uid, Set("UID") keeps index 0 and drops index
    // 2.
    for (qsizetype k = m_pairs.size() - 1; k > i; --k) {
        if (SameKey(m_pairs.at(k).key, key)) {
            ClearSecret(m_pairs[k].value);
            m_pairs.removeAt(k);
        }
    }
}

void CConnectString::Remove(const QString& key)
{
    for (qsizetype k = m_pairs.size() - 1; k >= 0; --k) {
        if (SameKey(m_pairs.at(k).key, key)) {
            ClearSecret(m_pairs[k].value);
            m_pairs.removeAt(k);
        }
    }
}

CConnectString CConnectString::Without(const QStringList& keys) const
{
    CConnectString result;
    for (const Pair& pair : m_pairs) {
        // A pair is dropped when any listed key matches it without regard to case; an empty list
        // keeps every pair.
        const bool drop = std::any_of(keys.begin(), keys.end(), [&](const QString& key) { return SameKey(key, pair.key); });
        if (!drop)
            result.m_pairs.append(pair);
    }
    return result;
}

CConnectString CConnectString::WithoutPassword() const
{
    CConnectString result;
    for (const Pair& pair : m_pairs)
        if (!IsPasswordKey(pair.key))
            result.m_pairs.append(pair);
    return result;
}

QString CConnectString::ToString() const
{
    QString text;
    for (const Pair& pair : m_pairs) {
        if (!text.isEmpty())
            text += QLatin1Char(';');
        // Each pair keeps its braced flag, so a value that was read in braces is written in braces
        // again even where Quote would leave it plain.
        text += pair.key + QLatin1Char('=') + (pair.braced ? Braced(pair.value) : Quote(pair.value));
    }
    return text;
}

void CConnectString::Wipe()
{
    for (Pair& pair : m_pairs)
        ClearSecret(pair.value);
    m_pairs.clear();
}

bool CConnectString::NeedsBraces(const QString& value)
{
    if (value.isEmpty())
        return false;
    for (const QChar c : value)
        if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            return true;
    // A plain value would lose its outer blanks when parsed, so these force braces: " x" is
    // written as "{ x}".
    return value.front().isSpace() || value.back().isSpace();
}

QString CConnectString::Braced(const QString& value)
{
    QString escaped = value;
    // For example, "a}b" becomes "{a}}b}", which Parse reads back as "a}b".
    escaped.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

QString CConnectString::Quote(const QString& value)
{
    return NeedsBraces(value) ? Braced(value) : value;
}

bool CConnectString::IsPasswordKey(const QString& key)
{
    return SameKey(key, QStringLiteral("PWD")) || SameKey(key, QStringLiteral("Password"));
}
