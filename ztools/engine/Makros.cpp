#include "engine/Makros.h"

#include <QDateTime>
#include <QMutexLocker>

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
    if (head.isEmpty())
        m_headless.append(key);
    else
        m_byHead.insert(head, key);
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
    if (head.isEmpty())
        m_headless.removeOne(key);
    else
        m_byHead.remove(head, key);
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

const QString* CZMakros::NextKeyIn(const QString& text, quint64 after) const
{
    const QString* next = nullptr;
    quint64 nextOrder = 0;
    const auto consider = [&](const QString& key) {
        const quint64 order = m_table.value(key).order;
        if (order > after && (!next || order < nextOrder) && text.contains(key)) {
            next = &key;
            nextOrder = order;
        }
    };
    const QLatin1String open("$(");
    for (qsizetype at = text.indexOf(open); at >= 0; at = text.indexOf(open, at + 1)) {
        const qsizetype close = text.indexOf(QLatin1Char(')'), at + 2);
        if (close < 0)
            break;
        const QString head = text.mid(at, close - at + 1);
        const auto [first, last] = m_byHead.equal_range(head);
        for (auto it = first; it != last; ++it)
            consider(*it);
    }
    for (const QString& key : m_headless)
        consider(key);
    return next;
}

QString CZMakros::Expand(const QString& text, const QString& defaultValue) const
{
    // Every key begins with "$(": a text without it has nothing to replace.
    if (!text.contains(QLatin1String("$(")))
        return text;
    QString result = text;
    QMutexLocker lock(&m_mutex);
    // The keys in definition order, each once, as if every macro of the table were tried in turn;
    // but only those the text holds are looked at, so the cost follows the text, not the table.
    // A reference that a value brings in counts when its macro comes later in the order.
    quint64 after = 0;
    while (const QString* found = NextKeyIn(result, after)) {
        const QString key = *found;
        const Entry entry = m_table.value(key);
        after = entry.order;
        QString value = CurrentValue(key, entry.value);
        if (value.isEmpty())
            value = defaultValue;
        result.replace(key, value);
    }
    return result;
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
