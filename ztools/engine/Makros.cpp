#include "engine/Makros.h"

#include "odbc/RunControl.h"

#include <QDateTime>
#include <QMutexLocker>

#include <algorithm>
#include <vector>

#include <unistd.h>

extern char** environ;

namespace {

const QString kDateTimeKeys[] = {
    QStringLiteral("$(.Year)"),   QStringLiteral("$(.Month)"),  QStringLiteral("$(.Day)"),
    QStringLiteral("$(.Hour)"),   QStringLiteral("$(.Minute)"), QStringLiteral("$(.Second)"),
    QStringLiteral("$(.Milliseconds)"),
};

QString DateTimeValue(const QString& key)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    if (key == kDateTimeKeys[0])
        return QString::asprintf("%04d", date.year());
    if (key == kDateTimeKeys[1])
        return QString::asprintf("%02d", date.month());
    if (key == kDateTimeKeys[2])
        return QString::asprintf("%02d", date.day());
    if (key == kDateTimeKeys[3])
        return QString::asprintf("%02d", time.hour());
    if (key == kDateTimeKeys[4])
        return QString::asprintf("%02d", time.minute());
    if (key == kDateTimeKeys[5])
        return QString::asprintf("%02d", time.second());
    return QString::asprintf("%03d", time.msec());
}

// How much of a text is gone through between two looks at the run's cancel.
constexpr qsizetype kCancelStride = qsizetype(1) << 16;

bool Cancelled(const CRunControl* control)
{
    return control && control->IsCancelled();
}

size_t HeadHash(QStringView head)
{
    return size_t(qHash(head));
}

}

CZMakros::CZMakros(int loadEnvironment)
{
    if (loadEnvironment)
        LoadEnvironmentVariables();
}

QString CZMakros::Format(const QString& name)
{
    if (name.startsWith(QLatin1String("$(")))
        return name;
    return QStringLiteral("$(") + name + QLatin1Char(')');
}

bool CZMakros::IsDateTimeKey(const QString& key)
{
    for (const QString& dateTimeKey : kDateTimeKeys) {
        if (key == dateTimeKey)
            return true;
    }
    return false;
}

QString CZMakros::CurrentValue(const QString& key, const QString& stored) const
{
    return IsDateTimeKey(key) ? DateTimeValue(key) : stored;
}

int CZMakros::GetMakro(const QString& name, QString& value)
{
    const QString key = Format(name);
    QMutexLocker lock(&m_mutex);
    const auto it = m_table.find(key);
    if (it == m_table.end())
        return 0;
    if (IsDateTimeKey(key)) {
        it->value = DateTimeValue(key);
        return 0;
    }
    value = it->value;
    return 1;
}

QString CZMakros::Head(const QString& key)
{
    const qsizetype close = key.indexOf(QLatin1Char(')'), 2);
    return close < 0 ? QString() : key.left(close + 1);
}

int CZMakros::Store(const QString& name, const QString& value, bool declare)
{
    // Existence is judged by GetMakro, so date and time macros count as missing.
    QString unused;
    const bool exists = GetMakro(name, unused);
    if (exists == declare)
        return 0;
    QMutexLocker lock(&m_mutex);
    const QString key = Format(name);
    const auto it = m_table.find(key);
    if (it != m_table.end()) {
        it->value = value;
        return 1;
    }
    const quint64 order = m_nextOrder++;
    m_table.insert(key, Entry{value, order});
    m_order.emplace(order, key);
    const QString head = Head(key);
    if (head.isEmpty()) {
        m_headless.append(key);
    } else {
        m_byHead.emplace(HeadHash(head), Headed{key, order});
        m_longestHead = qMax(m_longestHead, head.size());
    }
    return 1;
}

int CZMakros::SetMakro(const QString& name)
{
    return Store(name, NotSet(), false);
}

int CZMakros::SetMakro(const QString& name, const QString& value)
{
    return Store(name, value, false);
}

int CZMakros::DeclareMakro(const QString& name)
{
    return Store(name, NotSet(), true);
}

int CZMakros::DeclareMakro(const QString& name, const QString& value)
{
    return Store(name, value, true);
}

int CZMakros::DeleteMakro(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    const QString key = Format(name);
    const auto it = m_table.find(key);
    if (it == m_table.end())
        return 0;
    m_order.erase(it->order);
    m_table.erase(it);
    const QString head = Head(key);
    if (head.isEmpty()) {
        m_headless.removeOne(key);
    } else {
        const auto [first, last] = m_byHead.equal_range(HeadHash(head));
        for (auto at = first; at != last; ++at) {
            if (at->second.key == key) {
                m_byHead.erase(at);
                break;
            }
        }
    }
    return 1;
}

int CZMakros::GetMakroList(QStringList& keys) const
{
    QMutexLocker lock(&m_mutex);
    for (const auto& [order, key] : m_order) {
        if (!key.isEmpty())
            keys.append(key);
    }
    return 1;
}

QList<std::pair<QString, QString>> CZMakros::GetMakros() const
{
    QMutexLocker lock(&m_mutex);
    QList<std::pair<QString, QString>> entries;
    entries.reserve(qsizetype(m_order.size()));
    for (const auto& [order, key] : m_order)
        entries.append({key, CurrentValue(key, m_table.value(key).value)});
    return entries;
}

bool CZMakros::NextKeyIn(const QString& text, quint64 after, const QString*& next, const CRunControl* control) const
{
    next = nullptr;
    quint64 nextOrder = 0;
    // Only a key that would come before the best one so far is compared with the text.
    const auto better = [&](quint64 order) { return order > after && (!next || order < nextOrder); };
    const auto take = [&](const QString& key, quint64 order) {
        next = &key;
        nextOrder = order;
    };
    const QStringView view(text);
    const QLatin1String open("$(");
    // A key occurs only where its head does: "$(" up to the first ")". The ")" found for one
    // reference serves every "$(" before it, so the text is read once however many "$(" it holds.
    qsizetype close = -1;
    qsizetype nextLook = kCancelStride;
    QStringView lastHead;
    std::pair<decltype(m_byHead)::const_iterator, decltype(m_byHead)::const_iterator> candidates;
    for (qsizetype at = view.indexOf(open); at >= 0; at = view.indexOf(open, at + 1)) {
        if (at >= nextLook) {
            if (Cancelled(control))
                return false;
            nextLook = at + kCancelStride;
        }
        if (close < at + 2) {
            close = view.indexOf(QLatin1Char(')'), at + 2);
            if (close < 0)
                break;
        }
        if (close - at + 1 > m_longestHead)
            continue;
        const QStringView rest = view.mid(at);
        // A text mostly repeats its references: the keys of the head just seen serve again.
        const QStringView head = view.mid(at, close - at + 1);
        if (head != lastHead) {
            lastHead = head;
            candidates = m_byHead.equal_range(HeadHash(head));
        }
        for (auto it = candidates.first; it != candidates.second; ++it) {
            if (better(it->second.order) && rest.startsWith(it->second.key))
                take(it->second.key, it->second.order);
        }
    }
    for (const QString& key : m_headless) {
        const quint64 order = m_table.value(key).order;
        if (better(order) && text.contains(key))
            take(key, order);
    }
    return !Cancelled(control);
}

CZMakros::Expansion CZMakros::ReplaceAll(QString& text, const QString& key, const QString& value, qsizetype limit,
                                         const CRunControl* control) const
{
    // The places first, then the new text built once at its final size: replacing in place would
    // move the rest of the text for every occurrence.
    const QStringView view(text);
    std::vector<qsizetype> places;
    qsizetype size = text.size();
    const qsizetype growth = value.size() - key.size();
    qsizetype nextLook = kCancelStride;
    for (qsizetype at = view.indexOf(key); at >= 0; at = view.indexOf(key, at + key.size())) {
        if (at >= nextLook) {
            if (Cancelled(control))
                return Expansion::Cancelled;
            nextLook = at + kCancelStride;
        }
        size += growth;
        if (growth > 0 && size > limit)
            return Expansion::TooLarge;
        places.push_back(at);
    }
    if (places.empty())
        return Expansion::Done;
    QString result(size, Qt::Uninitialized);
    QChar* out = result.data();
    const QChar* const begin = out;
    const auto copy = [&out](QStringView piece) {
        std::copy(piece.begin(), piece.end(), out);
        out += piece.size();
    };
    qsizetype from = 0;
    qsizetype nextCheck = kCancelStride;
    for (const qsizetype at : places) {
        copy(view.mid(from, at - from));
        copy(value);
        from = at + key.size();
        if (out - begin >= nextCheck) {
            if (Cancelled(control))
                return Expansion::Cancelled;
            nextCheck = (out - begin) + kCancelStride;
        }
    }
    copy(view.mid(from));
    text = std::move(result);
    return Expansion::Done;
}

QString CZMakros::Expand(const QString& text, const QString& defaultValue) const
{
    QString result;
    return Expand(text, defaultValue, result, nullptr) == Expansion::Done ? result : text;
}

CZMakros::Expansion CZMakros::Expand(const QString& text, const QString& defaultValue, QString& result,
                                     const CRunControl* control) const
{
    result = text;
    // Every key begins with "$(": a text without it has nothing to replace.
    if (!text.contains(QLatin1String("$(")))
        return Expansion::Done;
    // A text given larger than the limit may stay as large, it may not grow.
    const qsizetype limit = qMax(MaxExpandedSize, text.size());
    QMutexLocker lock(&m_mutex);
    // The keys in definition order, each once, as if every macro of the table were tried in turn;
    // but only those the text holds are looked at, so the cost follows the text, not the table.
    // A reference that a value brings in counts when its macro comes later in the order. Each
    // step reads the text once or twice, and a text that grows step by step (macros that double
    // it) costs about twice its final size in all.
    quint64 after = 0;
    for (;;) {
        const QString* found = nullptr;
        if (!NextKeyIn(result, after, found, control))
            return Expansion::Cancelled;
        if (!found)
            return Expansion::Done;
        const QString key = *found;
        const Entry entry = m_table.value(key);
        after = entry.order;
        QString value = CurrentValue(key, entry.value);
        if (value.isEmpty())
            value = defaultValue;
        const Expansion step = ReplaceAll(result, key, value, limit, control);
        if (step != Expansion::Done)
            return step;
    }
}

QString CZMakros::TooLargeText()
{
    // The limit in the message as the user thinks of text: a character is one unit here.
    return QStringLiteral("Die Makros der Anweisung ergeben mehr als %1 MB Text (Grenze: %2 Zeichen). "
                          "Die Anweisung wird nicht ausgeführt.")
        .arg(MaxExpandedSize >> 20)
        .arg(MaxExpandedSize);
}

QString CZMakros::CancelledText()
{
    return QStringLiteral("Die Erweiterung der Makros wurde vom Benutzer abgebrochen.");
}

void CZMakros::ReadEnvironmentVariables(QStringList& entries) const
{
    for (char** entry = environ; entry && *entry; ++entry)
        entries.append(QString::fromLocal8Bit(*entry));
}

void CZMakros::LoadEnvironmentVariables()
{
    QStringList entries;
    ReadEnvironmentVariables(entries);
    for (const QString& entry : entries) {
        const qsizetype first = entry.indexOf(QLatin1Char('='));
        if (first <= 0)
            continue;
        const qsizetype second = entry.indexOf(QLatin1Char('='), first + 1);
        const QString value = second < 0 ? entry.mid(first + 1) : entry.mid(first + 1, second - first - 1);
        DeclareMakro(entry.left(first), value);
    }
}

namespace LE {
namespace MAKROS {

CZMakros& Table()
{
    static CZMakros table(1);
    return table;
}

QString Makro(const QString& text, const QString& defaultValue)
{
    return Table().Expand(text, defaultValue);
}

bool Makro(const QString& text, const QString& defaultValue, QString& result, QString& error,
           const CRunControl* control)
{
    switch (Table().Expand(text, defaultValue, result, control)) {
    case CZMakros::Expansion::Done:
        error.clear();
        return true;
    case CZMakros::Expansion::TooLarge:
        error = CZMakros::TooLargeText();
        break;
    case CZMakros::Expansion::Cancelled:
        error = CZMakros::CancelledText();
        break;
    }
    result.clear();
    return false;
}

int GetMakroValue(const QString& name, QString& value)
{
    return Table().GetMakro(name, value);
}

int SetMakroValue(const QString& name)
{
    return Table().SetMakro(name);
}

int SetMakroValue(const QString& name, const QString& value)
{
    return Table().SetMakro(name, value);
}

int DeclareMakro(const QString& name)
{
    return Table().DeclareMakro(name);
}

int DeclareMakro(const QString& name, const QString& value)
{
    return Table().DeclareMakro(name, value);
}

int DeleteMakro(const QString& name)
{
    return Table().DeleteMakro(name);
}

int GetMakroList(QStringList& keys)
{
    return Table().GetMakroList(keys);
}

}
}
