#pragma once

#include <QString>
#include <QStringList>

// A text split at one separator character into fields. There is no quoting: a field never holds
// the separator. "a;b", ";a;b" and "a;b;" all give the fields a and b.
class CCSVString
{
public:
    explicit CCSVString(const QString& text = QString(), QChar separator = QLatin1Char(';'));
    CCSVString(const QStringList& fields, QChar separator);
    virtual ~CCSVString() = default;
    CCSVString(const CCSVString&) = default;
    CCSVString& operator=(const CCSVString&) = default;
    CCSVString& operator=(const QString& text);

    operator const QString&() const { return m_text; }
    const QString& GetText() const { return m_text; }
    QChar GetSeparator() const { return m_separator; }

    int GetSize() const { return int(m_fields.size()); }
    // Outside 0 .. size-1 these throw std::invalid_argument.
    const QString& GetAt(int index) const;
    const QString& operator[](int index) const { return GetAt(index); }
    const QString& GetHead() const { return GetAt(0); }
    const QString& GetTail() const { return GetAt(GetSize() - 1); }

    int Find(const QString& text, bool caseSensitive) const;
    // Trims the fields only; the text stays as it was.
    void Trim(int index);
    void Trim();

    // Appends the field and the text as they are (after a separator when the text is not empty).
    void Append(const QString& field);
    // Appends the fields and joins all fields anew.
    void Append(const QStringList& fields);
    const QStringList& GetArray() const { return m_fields; }

private:
    void Split();
    void Join();

    QString m_text;
    QChar m_separator;
    QStringList m_fields;
};
