#pragma once

#include <QString>

namespace ShellTexts {

// "Es wurden keine SQL-Snippets gefunden.", "Es wurde ein SQL-Snippet gefunden.",
// "Es wurden 3 SQL-Snippets gefunden."
QString CountPhrase(int count, const QString& singular, const QString& plural, const QString& verb);
QString ExitQuestion(int openConnections);

}
