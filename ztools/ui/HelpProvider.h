#pragma once

#include <QString>

#include <functional>

class QWidget;

// Help for a window: "$(.HelpURL)?title=$(.HelpContextID)" with the window's help title, opened
// in the desktop's browser.
class CZHelpProvider
{
public:
    static const QString MAKRO_HELP_ID;
    static const QString MAKRO_HELP_URL;
    static const QString HELPURL;

    virtual ~CZHelpProvider() = default;

    // What identifies the window for help (its caption, its document's title).
    virtual QString GetHelpTitle() const = 0;
    // True when help was opened; otherwise the user was told that it cannot be started.
    bool CallHelpProvider(QWidget* owner) const;

    static bool IsValid(const QString& url);

    // Opens an address; the desktop's browser unless a test or a front end installs another.
    using UrlOpener = std::function<bool(const QString& url)>;
    static void SetUrlOpener(UrlOpener opener);
    static bool OpenUrl(const QString& url);
    static QString HelpFailedText() { return QStringLiteral("Die Hilfe konnte nicht gestartet werden."); }
};
