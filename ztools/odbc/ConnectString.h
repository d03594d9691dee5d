#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Overwrites the characters of a text that held a secret, then empties it. Only this holder's
// buffer is reached: every holder of a copy clears its own.
void ClearSecret(QString& text);

// Clears a text that holds a secret when the scope ends, however it ends.
class CSecretScope
{
public:
    explicit CSecretScope(QString& text) : m_text(text) {}
    ~CSecretScope() { ClearSecret(m_text); }
    CSecretScope(const CSecretScope&) = delete;
    CSecretScope& operator=(const CSecretScope&) = delete;

private:
    QString& m_text;
};

// An ODBC connect string as its ordered key=value pairs. Keys compare without regard to case, as
// the driver manager compares them. A value in braces may hold ";" and "=" and writes a "}" twice;
// a plain value ends at the next ";" and loses its outer blanks.
class CConnectString
{
public:
    struct Pair
    {
        QString key;
        QString value;
        // Written in braces even when the value needs none (as it was read, or as the caller wants).
        bool braced = false;
    };

    CConnectString() = default;
    // Empty pairs and pieces without "=" are dropped; an unterminated brace runs to the end.
    static CConnectString Parse(const QString& text);

    bool IsEmpty() const { return m_pairs.isEmpty(); }
    const QList<Pair>& Pairs() const { return m_pairs; }
    bool Contains(const QString& key) const;
    // The first value under the key; empty when there is none.
    QString Get(const QString& key) const;
    // Replaces the first value under the key (dropping later ones) or appends the pair.
    void Set(const QString& key, const QString& value);
    void Append(const QString& key, const QString& value, bool braced = false) { m_pairs.append({key, value, braced}); }
    void Remove(const QString& key);
    CConnectString Without(const QStringList& keys) const;
    // Without the attributes that carry a password ("PWD", "Password").
    CConnectString WithoutPassword() const;
    // The values quoted where they need it.
    QString ToString() const;
    // Overwrites every value before the pairs go, so that no copy of a password stays behind.
    void Wipe();

    // Whether a value must go in braces to stay one value.
    static bool NeedsBraces(const QString& value);
    static QString Braced(const QString& value);
    // Braces only where needed.
    static QString Quote(const QString& value);
    static bool IsPasswordKey(const QString& key);

private:
    qsizetype IndexOf(const QString& key) const;

    QList<Pair> m_pairs;
};
