// The options dialog as the user meets it: every page changes the live groups at once, OK saves
// what the shown pages edit, Cancel brings everything back, and typed values out of range are
// refused with a message.
#include "engine/Makros.h"
#include "settings/OptionsBasePage.h"
#include "settings/OptionsDlg.h"
#include "settings/OptionsManager.h"
#include "support/FakeUserInterface.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test gets a temporary directory that holds the config file and is the value of all four
// directory makros, so no real configuration is touched. m_ui.messages records what the dialog
// reported.
class OptionsDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("vtl.config"));
        m_manager.SetConfigFile(m_file);
        // The makros are shared beyond one test, so they are declared here and deleted again in
        // TearDown.
        for (const char* makro : {".ConfigDir", ".WorkingDir", ".MediaDir", ".PluginDir"})
            LE::MAKROS::DeclareMakro(QLatin1String(makro), m_dir.path());
    }
    void TearDown() override
    {
        for (const char* makro : {".ConfigDir", ".WorkingDir", ".MediaDir", ".PluginDir"})
            LE::MAKROS::DeleteMakro(QLatin1String(makro));
    }

    QByteArray FileBytes() const
    {
        QFile file(m_file);
        // A missing file reads as <missing>, which never equals saved bytes, so a comparison fails
        // visibly instead of matching an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The options as the next start of the program reads them.
    void Restart(COptionsManager& restarted) const
    {
        restarted.SetConfigFile(m_file);
        restarted.LoadAll();
    }
    QString Folder(const char* name) const
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        // The folder is created because the general page refuses a directory that does not exist,
        // as the range test shows.
        QDir().mkpath(path);
        return path;
    }

    QTemporaryDir m_dir;
    QString m_file;
    COptionsManager m_manager;
    FakeUserInterface m_ui;
};

TEST_F(OptionsDialog, PagesInTheirOrderWithTheirTitles)
{
    // The fourth argument makes page 4 the active one.
    COptionsDlg dialog(QStringLiteral("Options"), nullptr, 4, m_manager);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(dialog.GetActiveIndex(), 4);
    QStringList titles;
    for (int i = 0; i < dialog.Navigation()->count(); ++i)
        titles.append(dialog.Navigation()->item(i)->text());
    EXPECT_EQ(titles, QStringList({"Allgemein", "Anmelden und Abmelden", "Text-Editor", "Code-Generierung (SQL und VTL-SL)",
                                   "Darstellung von Tabellen (Grids)", "Ausgabe-Fenster", "Schema-Browser"}));
    EXPECT_EQ(dialog.Navigation()->width(), 250);
    COptionsBasePage* grid = dialog.GetPage(4);
    EXPECT_EQ(grid->findChild<QLabel*>(QStringLiteral("header"))->text(), QStringLiteral(" Darstellung von Tabellen (Grids) "));
    EXPECT_TRUE(grid->Tree()->isHeaderHidden());
    // Grouped as the page lists them; the colours show as RGB and the flags as Ja and Nein.
    EXPECT_EQ(grid->Tree()->topLevelItem(0)->text(0), QStringLiteral("Eigenschaften"));
    EXPECT_EQ(grid->Tree()->topLevelItem(0)->child(0)->text(0), QStringLiteral("Automatisch einblenden"));
    EXPECT_EQ(grid->ValueText(1000), QStringLiteral("RGB(200, 200, 255)"));
    EXPECT_EQ(grid->ValueText(1004), QStringLiteral("Ja"));
    EXPECT_EQ(grid->ValueText(1003), QStringLiteral("Standard"));

    // Selecting an item fills the description label with its bold title and help text.
    grid->Tree()->setCurrentItem(grid->Item(1005));
    EXPECT_EQ(grid->Description()->text(),
              QStringLiteral("<b>Maximale Anzahl darzustellender Zeilen</b><br>Die Anzahl der anzuzeigenden Zeilen kann "
                             "automatisch begrenzt werden. Geben Sie 0 ein, um diese Option nicht zu nutzen."));
    // The sort box lists every item alphabetically at top level, without the Eigenschaften group
    // row, and the selected item stays selected.
    QTest::mouseClick(grid->SortCheck(), Qt::LeftButton);
    QStringList alphabetical;
    for (int i = 0; i < grid->Tree()->topLevelItemCount(); ++i)
        alphabetical.append(grid->Tree()->topLevelItem(i)->text(0));
    EXPECT_EQ(alphabetical, QStringList({"Automatisch einblenden", "Automatische Spaltenbreite", "Farbe NULL-Werte",
                                         "Farbe Zeile 1", "Farbe Zeile 2", "Farben aktivieren",
                                         "Maximale Anzahl darzustellender Zeilen"}));
    EXPECT_EQ(grid->Tree()->currentItem(), grid->Item(1005)) << "the current row stays";
}

// One changed value per page goes through OK into the file and comes back at the next start.
TEST_F(OptionsDialog, EveryPageRoundTripsAChangedValue)
{
    const QString working = Folder("arbeit");
    const struct
    {
        int page;
        int id;
        QString text;
        // Each case gives the page, the item id, the text set, and a check on a manager loaded
        // afresh from the file.
        std::function<bool(const COptionsManager&)> loaded;
    } cases[] = {
        {0, 1001, working, [&](const COptionsManager& m) { return m.m_general.m_workingDir == working; }},
        {1, 1002, QStringLiteral("60"), [](const COptionsManager& m) { return m.m_logInOut.m_loginTimeout == 60; }},
        {1, 1010, QStringLiteral("Nicht nachfragen (automatisch verwerfen)"),
         [](const COptionsManager& m) { return m.m_logInOut.m_saveDocuments == 2; }},
        {2, 1000, QStringLiteral("Nein"), [](const COptionsManager& m) { return !m.m_editor.m_lineNumbers; }},
        {3, 1004, QStringLiteral("Ja"), [](const COptionsManager& m) { return m.m_sql.m_addDisconnectCmd; }},
        {4, 1005, QStringLiteral("2147483647"), [](const COptionsManager& m) { return m.m_grid.m_maxRows == 2147483647; }},
        {4, 1002, QStringLiteral("RGB(1, 2, 3)"), [](const COptionsManager& m) { return m.m_grid.m_colorNull == 0x030201UL; }},
        {5, 1010, QStringLiteral("Ja"), [](const COptionsManager& m) { return m.m_console.m_autoShowGlobal; }},
        {6, 1000, QStringLiteral("Nein"), [](const COptionsManager& m) { return !m.m_schemaBrowser.m_showSelectColDlg; }},
    };
    // Each case starts with no file and a fresh manager, so only its own value can make the check
    // pass. RGB(1, 2, 3) must load as 0x030201, with red in the lowest byte, and 2147483647 is the
    // row limit's upper bound.
    for (const auto& c : cases) {
        QFile::remove(m_file);
        COptionsManager manager;
        manager.SetConfigFile(m_file);
        COptionsDlg dialog(QStringLiteral("Options"), nullptr, c.page, manager);
        EXPECT_TRUE(dialog.GetPage(c.page)->SetValueText(c.id, c.text)) << c.page << "/" << c.id;
        EXPECT_EQ(dialog.GetPage(c.page)->ValueText(c.id), c.text);
        // A value that differs from its start is shown bold until it is applied.
        EXPECT_TRUE(dialog.GetPage(c.page)->Item(c.id)->font(1).bold()) << "a changed value is bold";
        // OK writes the file, and Restart then reads it as the next program start would.
        dialog.accept();
        COptionsManager restarted;
        Restart(restarted);
        EXPECT_TRUE(c.loaded(restarted)) << c.page << "/" << c.id << "\n" << FileBytes().toStdString();
    }
    // No case may raise a message.
    EXPECT_TRUE(m_ui.messages.isEmpty()) << m_ui.messages.join('\n').toStdString();
}

// The editors in the grid: a choice list for flags and choices, a text for numbers, the colour
// menu and the font dialog.
TEST_F(OptionsDialog, EditorsInTheGridChangeTheLiveGroup)
{
    COptionsDlg dialog(QStringLiteral("Options"), nullptr, 4, m_manager);
    // The dialog is shown and exposed so the tree's inline editors and popups can open.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    COptionsBasePage* grid = dialog.GetPage(4);
    QTreeWidget* tree = grid->Tree();

    tree->editItem(grid->Item(1005), 1);
    auto* number = tree->findChild<QLineEdit*>();
    ASSERT_NE(number, nullptr);
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("500"));
    QTest::keyClick(number, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits on the next turn of the event loop
    EXPECT_EQ(m_manager.m_grid.m_maxRows, 500);
    // Any change made through an editor enables the Übernehmen button.
    EXPECT_TRUE(dialog.ApplyButton()->isEnabled());

    tree->editItem(grid->Item(1004), 1);
    auto* flag = tree->findChild<QComboBox*>();
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->count(), 2);
    flag->setCurrentIndex(flag->findText(QStringLiteral("Nein")));
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand to commit the flag.
    emit flag->activated(flag->currentIndex());
    EXPECT_FALSE(m_manager.m_grid.m_autoShow);

    // Pick only returns once the colour menu closes, so the menu is driven from a zero timer that
    // fires inside it and chooses its first action.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        menu->setActiveAction(menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    grid->Pick(1001);
    EXPECT_EQ(m_manager.m_grid.m_colorBkg2, 0xFFFFFFUL) << "Default is white";

    COptionsBasePage* editor = dialog.GetPage(2);
    QString chosen;
    // The font dialog is handled the same way. The timer sets a 17-pixel font, records its family
    // and accepts, and the option then stores height -17.
    QTimer::singleShot(0, [&chosen] {
        auto* fonts = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fonts, nullptr);
        QFont font = fonts->currentFont();
        font.setPixelSize(17);
        fonts->setCurrentFont(font);
        chosen = fonts->currentFont().family();
        fonts->accept();
    });
    editor->Pick(999);
    EXPECT_EQ(m_manager.m_editor.m_font.faceName, chosen);
    EXPECT_EQ(m_manager.m_editor.m_font.height, -17);
    // Rejecting rolls these live changes back, as the Cancel test checks.
    dialog.reject();
}

TEST_F(OptionsDialog, TypedValuesOutOfRangeAreRefusedNotClamped)
{
    COptionsDlg dialog(QStringLiteral("Options"), nullptr, 1, m_manager);
    COptionsBasePage* login = dialog.GetPage(1);
    COptionsBasePage* grid = dialog.GetPage(4);
    COptionsBasePage* general = dialog.GetPage(0);
    const struct
    {
        COptionsBasePage* page;
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {login, 1002, "61", "Bitte geben Sie für \"Login-Timeout\" eine ganze Zahl zwischen 0 und 60 ein."},
        {login, 1002, "-1", "Bitte geben Sie für \"Login-Timeout\" eine ganze Zahl zwischen 0 und 60 ein."},
        {login, 1002, "1e1", "Bitte geben Sie für \"Login-Timeout\" eine ganze Zahl zwischen 0 und 60 ein."},
        {grid, 1005, "2147483648",
         "Bitte geben Sie für \"Maximale Anzahl darzustellender Zeilen\" eine ganze Zahl zwischen 0 und 2147483647 ein."},
        {grid, 1005, "",
         "Bitte geben Sie für \"Maximale Anzahl darzustellender Zeilen\" eine ganze Zahl zwischen 0 und 2147483647 ein."},
        {general, 1001, "/gibt/es/nicht", "Das Verzeichnis '/gibt/es/nicht' existiert nicht."},
    };
    // Every refused text must bring exactly one message naming the item and its range, and must
    // leave the shown value unchanged. This holds for 1e1 although it means ten, for 2147483648,
    // one past the limit, and for an empty text.
    for (const auto& c : cases) {
        m_ui.messages.clear();
        const QString before = c.page->ValueText(c.id);
        EXPECT_FALSE(c.page->SetValueText(c.id, QString::fromUtf8(c.text))) << c.text;
        EXPECT_EQ(m_ui.messages, QStringList({QString::fromUtf8(c.message)})) << c.text;
        EXPECT_EQ(c.page->ValueText(c.id), before) << c.text;
    }
    // The manager still holds 15 and 150, its values from before, so refused text is neither
    // stored nor clamped to 60 or 2147483647.
    EXPECT_EQ(m_manager.m_logInOut.m_loginTimeout, 15);
    EXPECT_EQ(m_manager.m_grid.m_maxRows, 150);
    QString working;
    // The refused directory also leaves the .WorkingDir makro at the fixture's directory.
    LE::MAKROS::GetMakroValue(QStringLiteral(".WorkingDir"), working);
    EXPECT_EQ(working, m_dir.path());
}

// Cancel brings every value back, the directories included, and leaves the file as it was.
TEST_F(OptionsDialog, CancelChangesNothing)
{
    // Saving first gives a file to compare byte for byte after Cancel.
    m_manager.SaveAll();
    const QByteArray before = FileBytes();
    const QString other = Folder("anders");
    {
        COptionsDlg dialog(QStringLiteral("Options"), nullptr, 0, m_manager);
        // Every page is made active once, so Cancel is tested with all pages shown, not only page
        // 0.
        for (int page = 0; page < dialog.GetPageCount(); ++page)
            dialog.SetActivePage(page);
        ASSERT_TRUE(dialog.GetPage(0)->SetValueText(1001, other));
        // Two directory items on the general page are changed, so both makros checked below must
        // come back.
        ASSERT_TRUE(dialog.GetPage(0)->SetValueText(1000, other));
        ASSERT_TRUE(dialog.GetPage(2)->SetValueText(999, QStringLiteral("-20;0;0;0;700;0;0;0;0;0;0;0;0;Noto Mono")));
        ASSERT_TRUE(dialog.GetPage(4)->SetValueText(1005, QStringLiteral("7")));
        EXPECT_EQ(m_manager.m_grid.m_maxRows, 7) << "a change takes effect at once";
        // The dialog lives in its own block, so the checks below see the state after both reject
        // and destruction.
        dialog.reject();
    }
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(m_manager.m_grid.m_maxRows, 150);
    EXPECT_EQ(m_manager.m_editor.m_font.faceName, QStringLiteral("Consolas"));
    EXPECT_EQ(m_manager.m_general.m_workingDir, QString());
    for (const char* makro : {".WorkingDir", ".ConfigDir"}) {
        QString value;
        LE::MAKROS::GetMakroValue(QLatin1String(makro), value);
        EXPECT_EQ(value, m_dir.path()) << makro;
    }

    // Without any file the values from before come back all the same.
    QFile::remove(m_file);
    COptionsManager fresh;
    fresh.SetConfigFile(m_file);
    COptionsDlg dialog(QStringLiteral("Options"), nullptr, 4, fresh);
    dialog.GetPage(4)->SetValueText(1005, QStringLiteral("9"));
    dialog.reject();
    EXPECT_EQ(fresh.m_grid.m_maxRows, 150);
    EXPECT_FALSE(QFile::exists(m_file));
}

// "Übernehmen" saves what was shown; Cancel afterwards returns to what was applied; pages never
// shown are not written.
TEST_F(OptionsDialog, ApplySavesTheShownPagesAndIsTheNewStartForCancel)
{
    COptionsDlg dialog(QStringLiteral("Options"), nullptr, 4, m_manager);
    // Übernehmen starts disabled and is enabled by the first change.
    EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
    dialog.GetPage(4)->SetValueText(1005, QStringLiteral("25"));
    EXPECT_TRUE(dialog.ApplyButton()->isEnabled());
    QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
    EXPECT_FALSE(dialog.GetPage(4)->Item(1005)->font(1).bold()) << "applied values are the new start";
    const QByteArray applied = FileBytes();
    EXPECT_TRUE(applied.contains("MaxRows=\"25\"")) << applied.toStdString();
    // Only page 4 was shown, so the file holds its MaxRows attribute and no sql element.
    EXPECT_FALSE(applied.contains("<sql")) << "the SQL page was never shown";

    dialog.GetPage(4)->SetValueText(1005, QStringLiteral("30"));
    dialog.reject();
    // Cancel after Übernehmen goes back to the applied 25 and leaves the applied file byte for
    // byte as it was.
    EXPECT_EQ(m_manager.m_grid.m_maxRows, 25);
    EXPECT_EQ(FileBytes(), applied);
}

}
