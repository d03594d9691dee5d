#pragma once

#include <QString>
#include <QStringList>

// The classic ini format in memory: "[Section]" lines, then "key=value" lines; ";" and "#" start
// comment lines. Sections and keys match without regard to case, the first match wins, and
// blanks around keys and values do not count. Everything else in the text (comments, unknown
// lines, the order) is kept when a value is written.
class CZIniFile
{
public:
    explicit CZIniFile(const QString& text = QString());

    bool GetValue(const QString& section, const QString& key, QString& value) const;
    // False (and nothing changed) for names or values the format cannot carry.
    bool SetValue(const QString& section, const QString& key, const QString& value);
    QString GetText() const;

    static bool IsValidSection(const QString& section);
    static bool IsValidKey(const QString& key);
    static bool IsValidValue(const QString& value);

private:
    // Index of the section's header line, or -1.
    int FindSection(const QString& section) const;
    // Index of the key's line inside the section starting after header, or -1.
    int FindKey(int header, const QString& key) const;
    static bool IsSectionLine(const QString& line, QString* name = nullptr);

    QStringList m_lines;
    QString m_newline;
    bool m_endsWithNewline = true;
};
