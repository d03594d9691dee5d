/*
 * Opens help for a window. It stores the window's help title in a macro, expands the help address
 * template through the macro engine and opens the result. An opener installed with SetUrlOpener is
 * used if there is one, otherwise the desktop's URL handler. Every failure is shown to the user as
 * an error.
 */
#include "ui/HelpProvider.h"

#include "engine/BuiltinMakros.h"
#include "engine/Makros.h"
#include "engine/Report.h"
#include "engine/UserInterface.h"

#include <QDesktopServices>
#include <QUrl>

const QString CZHelpProvider::MAKRO_HELP_ID = BuiltinMakros::HelpId();
const QString CZHelpProvider::MAKRO_HELP_URL = BuiltinMakros::HelpUrl();
const QString CZHelpProvider::HELPURL = QStringLiteral("$(.HelpURL)?title=$(.HelpContextID)");

namespace {
CZHelpProvider::UrlOpener& Opener()
{
    // The opener stays empty until SetUrlOpener installs one.
    static CZHelpProvider::UrlOpener opener;
    return opener;
}
}

bool CZHelpProvider::CallHelpProvider(QWidget*) const
{
    const QString title = GetHelpTitle();
    if (title.isEmpty()) {
        CZUserInterface::Current().Message(HelpFailedText(), CZReport::KindError);
        return false;
    }
    LE::MAKROS::SetMakroValue(MAKRO_HELP_ID, title);
    const QString url = LE::MAKROS::Makro(HELPURL);
    if (!OpenUrl(url)) {
        CZUserInterface::Current().Message(HelpFailedText(), CZReport::KindError);
        return false;
    }
    return true;
}

bool CZHelpProvider::IsValid(const QString& url)
{
    // Checks only that the address mentions the help-title macro name.
    return url.contains(MAKRO_HELP_ID);
}

void CZHelpProvider::SetUrlOpener(UrlOpener opener)
{
    Opener() = std::move(opener);
}

bool CZHelpProvider::OpenUrl(const QString& url)
{
    if (Opener())
        return Opener()(url);
    // The title goes in as it is; QUrl must not re-encode what the user's help address holds.
    return QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}
