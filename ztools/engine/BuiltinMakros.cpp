/*
 * Registers and removes the program's built-in macros through LE::MAKROS. Declare registers twelve
 * names, passes the homepage as the value of ".Homepage" and of the help-URL macro, and sums what
 * each DeclareMakro call returns. Delete removes five of those names, so the date and time macros
 * stay declared. HelpId and HelpUrl give the names that both functions use.
 */
#include "engine/BuiltinMakros.h"

#include "engine/Makros.h"

namespace BuiltinMakros {

QString HelpId()
{
    return QStringLiteral("$(.HelpContextID)");
}

QString HelpUrl()
{
    return QStringLiteral("$(.HelpURL)");
}

QString DefaultHomepage()
{
    return QStringLiteral("https://kelvaro.example/vantrel");
}

int Declare(const QString& homepage)
{
    using namespace LE::MAKROS;
    int declared = 0;
    declared += DeclareMakro(QStringLiteral(".Year"));
    declared += DeclareMakro(QStringLiteral(".Month"));
    declared += DeclareMakro(QStringLiteral(".Day"));
    declared += DeclareMakro(QStringLiteral(".Hour"));
    declared += DeclareMakro(QStringLiteral(".Minute"));
    declared += DeclareMakro(QStringLiteral(".Second"));
    declared += DeclareMakro(QStringLiteral(".Milliseconds"));
    declared += DeclareMakro(QStringLiteral(".ConnectString"));
    declared += DeclareMakro(QStringLiteral(".Homepage"), homepage);
    declared += DeclareMakro(QStringLiteral(".LastError"));
    declared += DeclareMakro(HelpId());
    // The help URL starts out with the same value as the homepage.
    declared += DeclareMakro(HelpUrl(), homepage);
    return declared;
}

int Delete()
{
    using namespace LE::MAKROS;
    int deleted = 0;
    deleted += DeleteMakro(QStringLiteral(".ConnectString"));
    deleted += DeleteMakro(QStringLiteral(".Homepage"));
    deleted += DeleteMakro(QStringLiteral(".LastError"));
    deleted += DeleteMakro(HelpId());
    deleted += DeleteMakro(HelpUrl());
    return deleted;
}

}
