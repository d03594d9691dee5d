/*
 * Splits one command text into words. A single pass over the trimmed text gathers characters into
 * a buffer and ends a word at blanks, line breaks and closing quotes. Escape sequences are then
 * replaced only in the words added by this call.
 */
#include "engine/CommandTokenizer.h"

namespace {

void AddTrimmedWord(QString& buffer, QStringList& words)
{
    const QString word = buffer.trimmed();
    if (!word.isEmpty())
        words.append(word);
    buffer.clear();
}

void ReplaceEscapes(QString& word)
{
    if (!word.contains(QLatin1Char('\\')))
        return;
    word.replace(QLatin1String("\\\""), QLatin1String("\""));
    word.replace(QLatin1String("\\n"), QLatin1String("\n"));
    word.replace(QLatin1String("\\t"), QLatin1String("\t"));
}

}

int TokenizeCommand(const QString& text, QStringList& words)
{
    const qsizetype firstNew = words.size();
    const QString trimmed = text.trimmed();
    int result = 0;

    // A command that starts with "{" is added as one word, untrimmed; only its escapes are
    // replaced.
    if (trimmed.startsWith(QLatin1Char('{'))) {
        words.append(text);
    } else {
        QString buffer;
        bool inQuotes = false;
        bool escaped = false;
        for (const QChar c : trimmed) {
            if (escaped) {
                buffer += c;
                escaped = false;
                continue;
            }
            switch (c.unicode()) {
            case '\n':
            case '\r':
                // A line break inside quotes ends the whole scan with -1; the partly quoted word
                // is still added below.
                if (inQuotes) {
                    result = -1;
                    break;
                }
                Q_FALLTHROUGH();
            case ' ':
            case '\t':
                if (inQuotes)
                    buffer += c;
                else
                    AddTrimmedWord(buffer, words);
                break;
            // An opening quote does not end a word, so ab"c d" gives the single word "abc d".
            // Quoted words are trimmed, and "" adds no word.
            case '"':
                if (inQuotes)
                    AddTrimmedWord(buffer, words);
                inQuotes = !inQuotes;
                break;
            // The backslash stays in the word, so a quote after it neither opens nor closes a
            // group. ReplaceEscapes turns it back into the plain character.
            case '\\':
                escaped = true;
                buffer += c;
                break;
            // Braces are dropped everywhere after the first character, even inside quotes.
            case '{':
            case '}':
                break;
            default:
                buffer += c;
                break;
            }
            if (result == -1)
                break;
        }
        if (!buffer.isEmpty())
            words.append(buffer);
    }

    // Starting at firstNew leaves the caller's earlier words untouched.
    for (qsizetype i = firstNew; i < words.size(); ++i)
        ReplaceEscapes(words[i]);
    return result;
}
