/*
 * Answers the product name, the version texts, the build day and the versions of the libraries for
 * the About box. All version strings come from build-time macros except Qt's, which qVersion()
 * reads from the library loaded at run time.
 */
#include "shell/ProductInfo.h"

#include <QDate>
#include <QLocale>

namespace ProductInfo {

QString name()
{
    return QStringLiteral("Vantrel");
}

QString version()
{
    return QStringLiteral(VTL_VERSION);
}

QString versionLine()
{
    return QStringLiteral("%1, Version %2").arg(name(), version());
}

QString productLine()
{
    return QStringLiteral("Vantrel %1").arg(shortVersion());
}

QString shortVersion()
{
    return version().section(QLatin1Char('.'), 0, 1);
}

QString buildDate()
{
    // __DATE__ is "Mmm dd yyyy" with a blank before a one-digit day.
    const QString compiled = QString::fromLatin1(__DATE__).simplified();
    // The C locale makes the English month abbreviations of __DATE__ parse whatever the user's
    // locale, and simplified() turns the double blank before a one-digit day into one, so "d"
    // matches.
    const QDate date = QLocale::c().toDate(compiled, QStringLiteral("MMM d yyyy"));
    // If parsing fails, the raw compiler text is shown instead of an empty date.
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : compiled;
}

QList<QPair<QString, QString>> libraries()
{
    return {{QStringLiteral("Qt"), QString::fromLatin1(qVersion())},
            {QStringLiteral("QScintilla"), QStringLiteral(VTL_QSCINTILLA_VERSION)},
            {QStringLiteral("unixODBC"), QStringLiteral(VTL_ODBC_VERSION)},
            {QStringLiteral("pugixml"), QStringLiteral(VTL_PUGIXML_VERSION)},
            {QStringLiteral("QtKeychain"), QStringLiteral(VTL_KEYCHAIN_VERSION)}};
}

}
