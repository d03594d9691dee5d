#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QDataStream;

// An ordered key=value store held in one text, "a=1;b=2", optionally divided into sections by
// markers "SECTION[Name]=Name". The text, a lookup table and the key list always agree.
// Keys must not hold "=" or ";", values not ";": nothing escapes them, so such a value is cut
// when the text is read again.
class CZRegistry
{
public:
    explicit CZRegistry(const QString& text = QString());
    CZRegistry(const CZRegistry&) = default;
    CZRegistry& operator=(const CZRegistry&) = default;
    virtual ~CZRegistry() = default;

    const QString& GetAsString() const { return m_text; }
    bool IsEmpty() const { return m_text.isEmpty(); }

    // The first pair of the text whose key matches without regard to case.
    bool GetValue(const QString& key, QString& value) const;
    // The table's value for exactly this key, or null.
    const QString* operator[](const QString& key) const;
    // Replaces the first matching pair in place, or appends a new one.
    void SetValue(const QString& key, const QString& value);
    // "key<separator>value"; a text without the separator is ignored.
    void Append(const QString& text, QChar separator);
    void Append(const CZRegistry& other);
    bool AddNewSection(const QString& name);

    int GetSize() const { return int(m_keys.size()); }
    // The indexed operations throw std::invalid_argument outside 0 .. size-1.
    const QString& GetKeyAt(int index) const;
    bool GetValueAt(int index, QString& value) const;
    bool GetKeyValuePairAt(int index, QString& pair) const;
    bool IsSection(int index) const;

    void Serialize(QDataStream& archive, bool storing);

    static QString SectionKey(const QString& name) { return QStringLiteral("SECTION[%1]").arg(name); }

protected:
    void Parse();

private:
    struct Field {
        qsizetype start;
        qsizetype length;
    };
    // The pair fields of the text (those with "="), in order.
    QList<Field> Pairs() const;
    bool FindPair(const QString& key, Field& field) const;

    QString m_text;
    QHash<QString, QString> m_table;
    QStringList m_keys;
};
