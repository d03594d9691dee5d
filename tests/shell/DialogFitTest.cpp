// Every dialog on a 1024x600 screen (a small notebook, or 2048x1200 at twice the scale): it fits,
// and each of its buttons lies inside the screen where the user can reach it.
#include "ShellFixture.h"
#include "support/TestEnvironment.h"

#include "catalog/LoginDlg.h"
#include "plugins/PluginKernel.h"
#include "settings/OptionsDlg.h"
#include "settings/OptionsManager.h"
#include "settings/PluginsDlg.h"
#include "settings/QueryManagerDlg.h"
#include "settings/SelectSqlSnippetDlg.h"
#include "settings/SqlSnippetDlg.h"
#include "settings/SqlSnippetManager.h"
#include "shell/AboutDlg.h"
#include "shell/DataSourceAdminDlg.h"
#include "shell/DataSourceChooserDlg.h"
#include "shell/DataSourceDlg.h"
#include "shell/DataSourceWriter.h"
#include "workbench/DateTimeDlg.h"
#include "shell/FindDlg.h"
#include "workbench/GotoLineDlg.h"
#include "shell/KeyboardMapDlg.h"
#include "shell/SQLFunctionsDlg.h"
#include "shell/SQLGetInfoDlg.h"
#include "shell/SQLInfoDlg.h"
#include "shell/UserToolsDlg.h"
#include "ui/ScreenFit.h"
#include "shell/FrameUserTools.h"
#include "shell/MainFrame.h"
#include "ui/UserToolsManager.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each dialog is built, shown and fitted to a 1024x600 rectangle at the origin. The test then
// checks three things: its minimum size, its frame geometry, and the screen rectangle of every
// visible button the dialog owns.
TEST(DialogFit, EveryDialogKeepsItsButtonsOnASmallScreen)
{
    ShellUserInterface ui;
    // Installs the test's interface as the current one so that messages raised while the dialogs
    // are built go to it; it is reset to null at the end of the test.
    CZUserInterface::SetCurrent(&ui);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    COptionsManager options;
    CZPluginKernel kernel;
    CSqlSnippetManager snippets;
    // The range 32936 to 32941 spans six command ids, matching the six-tool limit that the user
    // tools dialog test checks.
    CZUserToolsManager tools(32936, 32941);
    CFrameUserTools::AddStandardTools(tools);
    const CZDSN dsn(QString::fromLatin1(vtltest::kSqliteDsn), CZDSN::DSN_USER);
    CDataSourceEntry source;
    source.driver = QStringLiteral("SQLite3");
    source.attributes = DataSourceWriter::DefaultAttributes(source.driver);

    // Each factory captures the locals above by reference, so every dialog is created only inside
    // the loop, after all its collaborators exist, and is destroyed before the next one is made.
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
    } dialogs[] = {
        {"Optionen", [&] { return std::make_unique<COptionsDlg>(QStringLiteral("Optionen"), nullptr, 0, options); }},
        {"Anmeldung", [&] { return std::make_unique<CLoginDlg>(dsn, nullptr); }},
        {"Administrator", [] { return std::make_unique<CDataSourceAdminDlg>(); }},
        {"Datenquelle wählen", [] { return std::make_unique<CDataSourceChooserDlg>(); }},
        {"Datenquelle", [&] { return std::make_unique<CDataSourceDlg>(source, CZDSN(), QStringList{source.driver}, nullptr); }},
        {"Info", [] { return std::make_unique<CAboutDlg>(QStringLiteral("https://example.invalid")); }},
        {"Konformität", [&] { return std::make_unique<CSQLFunctionsDlg>(dsn, nullptr); }},
        {"Datentypen", [&] { return std::make_unique<CSQLInfoDlg>(dsn, nullptr, QString()); }},
        {"SQLGetInfo", [&] { return std::make_unique<CSQLGetInfoDlg>(dsn, nullptr); }},
        {"Suchen", [] { return std::make_unique<CFindDlg>(); }},
        {"Gehe zu", [] { return std::make_unique<CGotoLineDlg>(1, 10); }},
        {"Datum", [] { return std::make_unique<CDateTimeDlg>(); }},
        {"Tastatur", [] {
             // Two hundred rows make the keyboard map's list far taller than 600 pixels, so the
             // dialog passes only if the list scrolls instead of stretching the dialog.
             QList<CKeyboardMapDlg::Row> rows;
             for (int i = 0; i < 200; ++i)
                 rows.append({QStringLiteral("Datei"), QStringLiteral("Befehl %1").arg(i), QStringLiteral("Strg+%1").arg(i)});
             return std::make_unique<CKeyboardMapDlg>(rows);
         }},
        {"Externe Tools", [&] { return std::make_unique<CUserToolsDlg>(tools); }},
        {"Plugins", [&] { return std::make_unique<CPluginsDlg>(kernel, [] {}); }},
        {"Abfragen", [&] { return std::make_unique<CQueryManagerDlg>(nullptr, dir.filePath(QStringLiteral("vtl.config"))); }},
        {"Snippets", [&] { return std::make_unique<CSqlSnippetDlg>(snippets, [] { return false; }); }},
        {"Snippet wählen", [&] { return std::make_unique<CSelectSqlSnippetDlg>(snippets, QStringLiteral("SQLite")); }},
    };
    // Every check below is against this rectangle, with its top-left corner at 0,0.
    const QRect screen(0, 0, 1024, 600);
    for (const auto& entry : dialogs) {
        std::unique_ptr<QDialog> dialog = entry.make();
        // Shown before fitting so the layout has placed the children whose global positions are
        // checked below.
        dialog->show();
        CZScreenFit::Fit(dialog.get(), screen);
        EXPECT_LE(dialog->minimumSizeHint().width(), screen.width()) << entry.name;
        // The minimum height must leave 30 of the 600 pixels free, so it may be at most 570.
        EXPECT_LE(dialog->minimumSizeHint().height(), screen.height() - 30) << entry.name;
        // After Fit, the dialog's whole geometry must lie within the screen rectangle, not just
        // its minimum size.
        EXPECT_TRUE(screen.contains(dialog->geometry())) << entry.name;
        int buttons = 0;
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            // Hidden buttons and buttons whose top-level window is another window are skipped,
            // since they are not part of this dialog on screen.
            if (!button->isVisibleTo(dialog.get()) || button->window() != dialog.get())
                continue;
            ++buttons;
            // mapToGlobal turns the button's top-left corner into screen coordinates; together
            // with its size this is the area the user would have to reach.
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_TRUE(screen.contains(onScreen))
                << entry.name << ": " << button->text().toStdString() << " at " << onScreen.x() << "," << onScreen.y();
        }
        // Without at least one counted button, the per-button checks above would pass without
        // having checked anything.
        EXPECT_GT(buttons, 0) << entry.name;
        // Closed before the unique_ptr destroys it at the end of the iteration.
        dialog->close();
    }
    CZUserInterface::SetCurrent(nullptr);
}

}
