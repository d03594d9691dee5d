/*
 * Holds an ini text as a list of lines and edits it in place. The constructor splits the text; the
 * lookups scan for a section header and then for a key up to the next header; SetValue replaces or
 * inserts one line; GetText joins the lines again. All lines are written with the one line ending
 * chosen when the text was read.
 */
#include "config/IniFile.h"

namespace {

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

}

CZIniFile::CZIniFile(const QString& text)
{
    // A single "\r\n" anywhere makes every line end in "\r\n" on writing; otherwise "\n" is used.
    m_newline = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // Empty text leaves no lines, and GetText then answers an empty string.
    if (text.isEmpty())
        return;
    QString body = text;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The final newline is cut before splitting, or it would add an empty last line; GetText puts
    // it back. "a=1\n" gives the one line "a=1".
    m_endsWithNewline = body.endsWith(QLatin1Char('\n'));
    if (m_endsWithNewline)
        body.chop(1);
    m_lines = body.split(QLatin1Char('\n'));
}

bool CZIniFile::IsSectionLine(const QString& line, QString* name)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    // Anything after the first ']' is ignored: "[ Main ] x" is the section Main.
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

int CZIniFile::FindSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        QString name;
        if (IsSectionLine(m_lines.at(i), &name) && name.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int CZIniFile::FindKey(int header, const QString& key) const
{
    // The scan stops at the next header, so a key of a later section is never found here.
    for (int i = header + 1; i < m_lines.size() && !IsSectionLine(m_lines.at(i)); ++i) {
        const QString trimmed = m_lines.at(i).trimmed();
        if (isComment(trimmed))
            continue;
        // equals > 0 passes over a line that starts with '=', since it has no key.
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (equals > 0 && trimmed.left(equals).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool CZIniFile::GetValue(const QString& section, const QString& key, QString& value) const
{
    const int header = FindSection(section);
    if (header < 0)
        return false;
    const int line = FindKey(header, key);
    if (line < 0)
        return false;
    const QString& text = m_lines.at(line);
    // Only a matching quote at both ends is stripped: a value written as "  x  " in double quotes
    // reads as "  x  " without them, while a lone leading quote stays.
    QString result = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
    // A value written in quotes to keep its blanks reads without them.
    if (result.size() >= 2
        && ((result.startsWith(QLatin1Char('"')) && result.endsWith(QLatin1Char('"')))
            || (result.startsWith(QLatin1Char('\'')) && result.endsWith(QLatin1Char('\'')))))
        result = result.mid(1, result.size() - 2);
    value = result;
    return true;
}

bool CZIniFile::IsValidSection(const QString& section)
{
    // A ']' would end the header early, and a line break would split it.
    return !section.trimmed().isEmpty() && !section.contains(QLatin1Char(']')) && !hasLineBreak(section);
}

bool CZIniFile::IsValidKey(const QString& key)
{
    const QString trimmed = key.trimmed();
    // A key must not look like a header or comment line, or FindKey could never find it again.
    return !trimmed.isEmpty() && !key.contains(QLatin1Char('=')) && !hasLineBreak(key)
        && !trimmed.startsWith(QLatin1Char('[')) && !isComment(trimmed);
}

bool CZIniFile::IsValidValue(const QString& value)
{
    return !hasLineBreak(value);
}

bool CZIniFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    if (!IsValidSection(section) || !IsValidKey(key) || !IsValidValue(value))
        return false;
    QString written = value;
    // Blanks at either end would be lost on reading; quotes keep them.
    if (written != written.trimmed()
        || (written.size() >= 2 && (written.startsWith(QLatin1Char('"')) || written.startsWith(QLatin1Char('\'')))))
        written = QLatin1Char('"') + written + QLatin1Char('"');
    const QString line = key.trimmed() + QLatin1Char('=') + written;

    const int header = FindSection(section);
    if (header < 0) {
        // A new section goes at the end, after one blank line unless the last line is blank
        // already.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        m_lines.append(line);
        return true;
    }
    const int existing = FindKey(header, key);
    if (existing >= 0) {
        m_lines[existing] = line;
        return true;
    }
    // After the last non-empty line of the section, so blank lines between sections stay.
    int insertAt = header + 1;
    // With the lines [S], a=1, a blank line and [T], insertAt ends after a=1, so the blank line
    // stays in front of [T].
    for (int i = header + 1; i < m_lines.size() && !IsSectionLine(m_lines.at(i)); ++i) {
        if (!m_lines.at(i).trimmed().isEmpty())
            insertAt = i + 1;
    }
    m_lines.insert(insertAt, line);
    return true;
}

QString CZIniFile::GetText() const
{
    if (m_lines.isEmpty())
        return QString();
    QString text = m_lines.join(m_newline);
    if (m_endsWithNewline)
        text += m_newline;
    return text;
}
