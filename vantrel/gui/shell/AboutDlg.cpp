/*
 * Shows the About dialog: a banner, the version and build date, one row per library version, a
 * feedback note, a homepage button and a Copy button. The version, build and library lines come
 * from the same helper functions that the static VersionText uses. What Copy puts on the clipboard
 * therefore matches what the dialog shows.
 */
#include "shell/AboutDlg.h"

#include "engine/Report.h"
#include "engine/UserInterface.h"
#include "resources/Artwork.h"
#include "shell/ProductInfo.h"
#include "ui/WinAppEx.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by the label in the dialog and by VersionText.
QString VersionField()
{
    return QStringLiteral("Version: %1").arg(ProductInfo::version());
}

QString BuildField()
{
    return QStringLiteral("Erstellt am: %1").arg(ProductInfo::buildDate());
}

// The libraries, the program's own library first.
QList<QPair<QString, QString>> Libraries()
{
    // The program's own library comes first, with its version trimmed; the libraries listed by
    // ProductInfo follow.
    QList<QPair<QString, QString>> libraries{{QStringLiteral("ZTools"), CZWinAppEx::GetVersion().trimmed()}};
    libraries += ProductInfo::libraries();
    return libraries;
}

}

CAboutDlg::CAboutDlg(const QString& homepage, QWidget* parent)
    : CZDialog(Artwork::ApplicationIcon(), ProductInfo::productLine(), QStringLiteral("Arbeitsplatz für ODBC-Datenquellen"),
               parent)
{
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(QStringLiteral("Info über Vantrel"));

    auto* banner = new QLabel;
    banner->setPixmap(Artwork::SplashPicture());
    banner->setAlignment(Qt::AlignCenter);
    banner->setAccessibleName(QStringLiteral("Vantrel"));
    auto* version = new QLabel(VersionField());
    version->setObjectName(QStringLiteral("version"));
    auto* built = new QLabel(BuildField());
    built->setObjectName(QStringLiteral("buildDate"));
    for (QLabel* label : {version, built})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* libraries = new QFormLayout;
    libraries->setContentsMargins(12, 0, 0, 0);
    for (const auto& library : Libraries()) {
        auto* value = new QLabel(library.second);
        // Each value label takes the library's name as its object name, so it can be found by that
        // name.
        value->setObjectName(library.first);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        libraries->addRow(library.first + QLatin1Char(':'), value);
    }

    auto* feedback = new QLabel(QStringLiteral(
        "Vantrel lebt von Ihren Rückmeldungen: Schreiben Sie uns, was Ihnen gefällt, was fehlt und "
        "was wir besser machen können. Jede Anregung hilft, die nächste Version zu verbessern."));
    feedback->setWordWrap(true);

    auto* link = new QPushButton(QStringLiteral("Vantrel im &Internet besuchen"));
    link->setObjectName(QStringLiteral("homepage"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setToolTip(homepage);
    link->setAutoDefault(false);
    // Disabled when no homepage is given; the address is shown as a tooltip.
    link->setEnabled(!homepage.isEmpty());
    // The lambda captures the homepage by value, and a failed open is shown as an error message.
    connect(link, &QPushButton::clicked, this, [homepage] {
        if (!CZHelpProvider::OpenUrl(homepage))
            CZUserInterface::Current().Message(QStringLiteral("Die Seite konnte nicht geöffnet werden."),
                                               CZReport::KindError);
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("OK"));
    // OK is the default button; Copy and the link are not auto-default, so pressing Enter always
    // closes the dialog.
    ok->setDefault(true);
    QPushButton* copy = buttons->addButton(QStringLiteral("&Kopieren"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copy"));
    copy->setToolTip(QStringLiteral("Versionsangaben in die Zwischenablage kopieren"));
    copy->setAutoDefault(false);
    // Calls the static VersionText, so the copied text does not depend on this dialog's widgets.
    connect(copy, &QPushButton::clicked, this, [] { QApplication::clipboard()->setText(VersionText()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CAboutDlg::accept);

    auto* layout = new QVBoxLayout(Body());
    layout->addWidget(banner);
    layout->addWidget(version);
    layout->addWidget(built);
    layout->addWidget(new QLabel(QStringLiteral("Bibliotheken:")));
    layout->addLayout(libraries);
    layout->addSpacing(8);
    layout->addWidget(feedback);
    layout->addWidget(link, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
    // Gives OK the initial focus, ahead of the link and Copy buttons.
    ok->setFocus();
}

// Joins the product line, version and build date with one "name version" line per library,
// separated by newlines and with no trailing newline. For example, two libraries give five lines.
QString CAboutDlg::VersionText()
{
    QStringList lines{ProductInfo::productLine(), VersionField(), BuildField()};
    for (const auto& library : Libraries())
        lines.append(QStringLiteral("%1 %2").arg(library.first, library.second));
    return lines.join(QLatin1Char('\n'));
}
