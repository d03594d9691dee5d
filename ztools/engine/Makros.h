#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <map>
#include <unordered_map>
#include <utility>

class CRunControl;

// The process-wide table of macro variables, referred to as $(Name) in any text. Keys are kept in
// reference form "$(Name)", case-sensitive. The seven date and time macros are computed whenever
// they are expanded or listed; their stored value is never used.
class CZMakros
{
public:
    explicit CZMakros(int loadEnvironment = 1);
    virtual ~CZMakros() = default;

    // For a date or time macro this stores the current value and answers 0 like a missing macro.
    int GetMakro(const QString& name, QString& value);
    // Without a value the macro holds "< not set >".
    int SetMakro(const QString& name);
    int SetMakro(const QString& name, const QString& value);
    int DeclareMakro(const QString& name);
    int DeclareMakro(const QString& name, const QString& value);
    int DeleteMakro(const QString& name);
    int GetMakroList(QStringList& keys) const;
    // Every entry with its current value (date and time computed now), in table order.
    QList<std::pair<QString, QString>> GetMakros() const;

    // Falls back to the text as given when its expansion would pass the size limit.
    QString Expand(const QString& text, const QString& defaultValue) const;

    enum class Expansion { Done, TooLarge, Cancelled };
    // The expansion into `result`; stops when it would grow beyond MaxExpandedSize characters or
    // when `control` (null allowed) is cancelled. The time taken follows the size of the result.
    Expansion Expand(const QString& text, const QString& defaultValue, QString& result,
                     const CRunControl* control) const;
    // An expanded text may grow to this many characters (UTF-16 units). No statement a person or
    // a generator writes comes near it, yet the text is held more than once on its way to the
    // driver (here, in the driver's encoding, in the driver), so 64 Mi characters already cost some
    // hundred MB; macros that double the text reach it in well under a second instead of filling
    // the memory for minutes.
    static constexpr qsizetype MaxExpandedSize = qsizetype(64) << 20;
    static QString TooLargeText();
    static QString CancelledText();

    void ReadEnvironmentVariables(QStringList& entries) const;
    void LoadEnvironmentVariables();

    static QString Format(const QString& name);
    static bool IsDateTimeKey(const QString& key);
    static QString NotSet() { return QStringLiteral("< not set >"); }

private:
    struct Entry
    {
        QString value;
        quint64 order = 0;  // position in the definition order
    };

    int Store(const QString& name, const QString& value, bool declare);
    QString CurrentValue(const QString& key, const QString& stored) const;
    // Of the keys that the text holds, the first in definition order after `after`; null when none.
    // One pass over the text; false when cancelled.
    bool NextKeyIn(const QString& text, quint64 after, const QString*& next, const CRunControl* control) const;
    // Every occurrence of key replaced by value, left to right without overlap, in one pass.
    Expansion ReplaceAll(QString& text, const QString& key, const QString& value, qsizetype limit,
                         const CRunControl* control) const;
    // The key up to its first ")" after "$(": what a reference in a text begins with. Empty for a
    // key without ")" (a name given as "$(x").
    static QString Head(const QString& key);

    mutable QMutex m_mutex;
    QHash<QString, Entry> m_table;
    // The keys in the order of their definition: expansion goes in this order, so a script that
    // nests macros gives the same text in every run (a hash's order changes from run to run).
    std::map<quint64, QString> m_order;
    quint64 m_nextOrder = 1;
    // The keys by the hash of their head, so that expansion looks up only the keys a text can hold
    // instead of trying every macro of the table on every statement, and without copying the head
    // of every reference it meets.
    struct Headed
    {
        QString key;
        quint64 order;
    };
    std::unordered_multimap<size_t, Headed> m_byHead;
    // The longest head any key has had: a longer one in a text (many "$(" before one ")") is no
    // reference and is not looked up.
    qsizetype m_longestHead = 0;
    QStringList m_headless;
};

namespace LE {
namespace MAKROS {

CZMakros& Table();

QString Makro(const QString& text, const QString& defaultValue = QString());
// The expansion of a statement: false with the reason (German) when it would grow beyond the size
// limit or `control` was cancelled meanwhile.
bool Makro(const QString& text, const QString& defaultValue, QString& result, QString& error,
           const CRunControl* control);
int GetMakroValue(const QString& name, QString& value);
int SetMakroValue(const QString& name);
int SetMakroValue(const QString& name, const QString& value);
int DeclareMakro(const QString& name);
int DeclareMakro(const QString& name, const QString& value);
int DeleteMakro(const QString& name);
int GetMakroList(QStringList& keys);

}
}
