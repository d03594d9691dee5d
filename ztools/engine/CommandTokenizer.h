#pragma once

#include <QString>
#include <QStringList>

// Splits one command into words: double quotes group, a backslash escapes the next character,
// a command that begins with "{" is one word. Returns 0, or -1 when a line break stood inside
// quotes (the words up to the break are still delivered). Words are appended to `words`.
int TokenizeCommand(const QString& text, QStringList& words);
