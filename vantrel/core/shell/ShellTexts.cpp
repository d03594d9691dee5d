/*
 * Builds German sentences that count things, choosing singular or plural, and the question asked
 * before exit while connections are open.
 */
#include "shell/ShellTexts.h"

namespace ShellTexts {

QString CountPhrase(int count, const QString& singular, const QString& plural, const QString& verb)
{
    // Negative counts read as none.
    if (count <= 0)
        return QStringLiteral("Es wurden keine %1 %2.").arg(plural, verb);
    if (count == 1)
        return QStringLiteral("Es wurde ein %1 %2.").arg(singular, verb);
    // arg(count) fills %1, then arg(plural, verb) fills the lowest placeholders left, %2 and %3: 3
    // gives "Es wurden 3 SQL-Snippets gefunden."
    return QStringLiteral("Es wurden %1 %2 %3.").arg(count).arg(plural, verb);
}

QString ExitQuestion(int openConnections)
{
    // Only exactly 1 takes "Datenquelle"; zero and more take the plural.
    return QStringLiteral("Es bestehen noch Verbindungen zu %1 %2. Möchten Sie diese Verbindungen nun trennen?")
        .arg(openConnections)
        .arg(openConnections == 1 ? QStringLiteral("Datenquelle") : QStringLiteral("Datenquellen"));
}

}
