// The script editor's own commands on a connection whose catalog the program caches: completion
// while typing and on Ctrl+Space, the macro value under the mouse, table and column inserts, the
// context menu and going to a line.
#include "support/QtPrinters.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"
#include "support/WhenModal.h"
#include "support/ScriptWindows.h"
#include "support/WaitFor.h"

#include "catalog/ConnectionService.h"
#include "catalog/ZConnections.h"
#include "engine/Makros.h"
#include "engine/UserInterface.h"
#include "settings/QueryManager2.h"
#include "settings/QueryManagerDlg.h"
#include "settings/SelectSqlSnippetDlg.h"
#include "settings/SqlSnippetManager.h"
#include "workbench/GotoLineDlg.h"
#include "workbench/GridBar.h"
#include "workbench/RegistryConnections.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"
#include "workbench/SelectColumnsDlg.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Installed as the current user interface for the tests, so that a message does not wait for a
// user. Each text is recorded in messages and answered with AnswerOk.
class RecordingUI : public CZUserInterface
{
public:
    int Message(const QString& text, int) override
    {
        messages.append(text);
        return AnswerOk;
    }
    QStringList messages;
};

// Runs `act` on the modal dialog of type T that the next command opens, once it shows: a command
// may read the catalog beside the window before its dialog appears.
template <typename T>
void WithDialog(const std::function<void(T&)>& act)
{
    // WhenModal's timer is released so it outlives this call and keeps polling for the dialog. The
    // slot below deletes it on a timeout after which it is no longer active, that is, once it has
    // stopped.
    QTimer* watch = vtltest::WhenModal<T>([act](T* dialog) { act(*dialog); }).release();
    QObject::connect(watch, &QTimer::timeout, watch, [watch] {
        if (!watch->isActive())
            watch->deleteLater();
    });
}

// A script window on a file data source of its own, connected through the program's registry.
class EditorCommands : public ::testing::Test
{
protected:
    // Creates a SQLite file data source in the temporary directory with the tables lager and
    // KUNDEN. It points the registry at a config file there and connects before any window exists.
    // Open later attaches a script window to that same connection.
    void SetUp() override
    {
        const QString file = vtltest::sqliteFileDsn(dir.path(), QStringLiteral("lager"),
                                                     {QStringLiteral("CREATE TABLE lager (artikel TEXT, menge INTEGER)"),
                                                      QStringLiteral("CREATE TABLE KUNDEN (nr INTEGER, name TEXT)")});
        ASSERT_FALSE(file.isEmpty());
        dsn = CZDSN(file, CZDSN::DSN_MYFILE);

        registry.SetConfigFile(dir.filePath(QStringLiteral("vtl.config")));
        CZConnectOptions connectOptions;
        connectOptions.openDB = 0;
        connectOptions.quitConnections = 1;  // disconnect without asking
        registry.SetOptions(connectOptions);
        ASSERT_TRUE(connections.Connect(dsn));

        options = vtltest::ScriptWindowOptions(dir);
        // The recording UI has to be current before any command shows a message. .Year is declared
        // here so the macro completion and call-tip tests can find it.
        CZUserInterface::SetCurrent(&ui);
        LE::MAKROS::DeclareMakro(QStringLiteral(".Year"));
    }

    void TearDown() override
    {
        // The window is destroyed first, while the connection it uses still exists. Only then is
        // the connection closed and the UI and both macros removed, so the next test starts
        // without them.
        frame.reset();
        connections.Disconnect(dsn);
        CZUserInterface::SetCurrent(nullptr);
        LE::MAKROS::DeleteMakro(QStringLiteral(".Year"));
        LE::MAKROS::DeleteMakro(QStringLiteral(".TableName"));
    }

    void Open() { frame = vtltest::OpenScriptWindow(connections, options, dsn); }

    CSQLView* view() const { return frame->GetView(); }
    QsciScintilla* ctrl() const { return view()->GetCtrl(); }
    // Asks Scintilla whether its autocompletion list is open.
    bool ListShown() const { return ctrl()->SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) != 0; }

    static QStringList Texts(const QMenu* menu)
    {
        QStringList texts;
        // A separator becomes "-", so a menu's whole layout can be compared as one string list.
        for (const QAction* action : menu->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }

    QTemporaryDir dir;
    vtltest::ReportCollector window;
    // Members are constructed in declaration order, and each of these takes the one above it:
    // registry reports to window, service wraps registry, connections wraps service. Reordering
    // them would construct one before what it uses.
    CZConnections registry{&window};
    CConnectionService service{registry};
    CRegistryConnections connections{service};
    CZDSN dsn;
    CSQLChildFrame::Options options;
    RecordingUI ui;
    // Held by pointer so a test can close the window with reset and open a fresh one.
    std::unique_ptr<CSQLChildFrame> frame;
};

TEST_F(EditorCommands, TypingOffersTablesThenColumnsAndCtrlSpaceCompletesTheWord)
{
    Open();
    QTest::keyClicks(ctrl(), QStringLiteral("SELECT * FROM "));
    ASSERT_TRUE(ListShown());
    // Only the two tables of the SQLite file are listed, sorted without regard to case, so KUNDEN
    // comes before lager.
    EXPECT_EQ(view()->GetLastCompletion().entries, (QStringList{QStringLiteral("KUNDEN"), QStringLiteral("lager")}));
    QTest::keyClicks(ctrl(), QStringLiteral("la"));
    // Return takes the entry that matches the typed "la" and replaces those two characters with
    // lager.
    QTest::keyClick(ctrl(), Qt::Key_Return);
    EXPECT_EQ(ctrl()->text(), QStringLiteral("SELECT * FROM lager"));

    // The catalog names the table KUNDEN; "kunden." finds it all the same.
    QTest::keyClicks(ctrl(), QStringLiteral(" WHERE kunden."));
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(view()->GetLastCompletion().entries, (QStringList{QStringLiteral("name"), QStringLiteral("nr")}));
    QTest::keyClick(ctrl(), Qt::Key_Escape);

    // Ctrl+Space: what begins with the word before the caret (the columns the catalog has read so
    // far among them), and the choice replaces that word.
    QTest::keyClicks(ctrl(), QStringLiteral("nr = 1 OR na"));
    QTest::keyClick(ctrl(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(view()->GetLastCompletion().typed, QStringLiteral("na"));
    EXPECT_EQ(view()->GetLastCompletion().entries.value(0), QStringLiteral("name"))
        << view()->GetLastCompletion().entries.join(' ').toStdString();
    // Only KUNDEN's columns have been read so far, by the "kunden." step. lager's artikel is
    // therefore missing although lager is in the statement.
    EXPECT_FALSE(view()->GetLastCompletion().entries.contains(QStringLiteral("artikel"))) << "lager's columns are not read yet";
    QTest::keyClick(ctrl(), Qt::Key_Return);
    // The choice replaced the typed "na" with "name".
    EXPECT_EQ(ctrl()->text(), QStringLiteral("SELECT * FROM lager WHERE kunden.nr = 1 OR name"));
}

// An alias stands for its table, also when the FROM comes after the caret or on another line,
// and whether the table is named with its schema or not.
TEST_F(EditorCommands, AfterAnAliasAndADotTheColumnsOfItsTable)
{
    Open();
    const struct
    {
        QString before;
        QString after;
        QStringList columns;
    } cases[] = {
        {QStringLiteral("SELECT * FROM kunden k WHERE k."), QString(), {QStringLiteral("name"), QStringLiteral("nr")}},
        {QStringLiteral("SELECT x."), QStringLiteral("\n  FROM main.lager AS x;\nSELECT 1 FROM kunden x"),
         {QStringLiteral("artikel"), QStringLiteral("menge")}},
        {QStringLiteral("SELECT 1 FROM lager a JOIN main.KUNDEN b ON b."), QString(),
         {QStringLiteral("name"), QStringLiteral("nr")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        // The text after the caret is set first and the caret is put at the start. The typed
        // prefix therefore lands before it, and a FROM that follows the caret can define the
        // alias.
        ctrl()->setText(c.after);
        ctrl()->setCursorPosition(0, 0);
        QTest::keyClicks(ctrl(), c.before);
        ASSERT_TRUE(ListShown());
        // In the second case only the statement around the caret counts. x there means main.lager,
        // not kunden from the statement after the ";".
        EXPECT_EQ(view()->GetLastCompletion().entries, c.columns);
        QTest::keyClick(ctrl(), Qt::Key_Escape);
    }
}

TEST_F(EditorCommands, MacroKeysAfterTheOpeningAndNothingWhenCompletionIsOff)
{
    struct Case
    {
        const char* name;
        bool completion;
        QString typed;
        bool shown;
    };
    const Case cases[] = {
        {"macro keys after $(", true, QStringLiteral("SELECT $("), true},
        {"plain typing offers nothing", true, QStringLiteral("SELECT nr"), false},
        {"option off", false, QStringLiteral("SELECT * FROM "), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The option is set before Open for each case. Each case closes its window at the end of
        // the loop, so the next case gets a fresh one.
        options.editor.m_codeCompletion = c.completion;
        Open();
        QTest::keyClicks(ctrl(), c.typed);
        EXPECT_EQ(ListShown(), c.shown);
        if (c.typed.endsWith(QStringLiteral("$("))) {
            EXPECT_EQ(view()->GetLastCompletion().typed, QStringLiteral("$("));
            EXPECT_TRUE(view()->GetLastCompletion().entries.contains(QStringLiteral("$(.Year)")));
            // Choosing the entry replaces the two characters typed.
            ctrl()->SendScintilla(QsciScintillaBase::SCI_AUTOCSELECT, 0UL, "$(.Year)");
            QTest::keyClick(ctrl(), Qt::Key_Return);
            EXPECT_EQ(ctrl()->text(), QStringLiteral("SELECT $(.Year)"));
        }
        frame.reset();
    }
    options.editor.m_codeCompletion = true;
}

TEST_F(EditorCommands, TheMouseOverAMacroShowsItsValue)
{
    Open();
    ctrl()->setText(QStringLiteral("SELECT * FROM lager WHERE jahr = $(.Year) AND menge > 0;"));
    const int macro = int(ctrl()->text().indexOf(QStringLiteral("$(")));
    const QString year = QString::number(QDate::currentDate().year());
    // "$(.Year)" spans 8 characters from macro. Position macro+15 lies 7 past its end and still
    // shows the value, while position 0 is too far away and gives nothing.
    EXPECT_EQ(view()->CallTipAt(macro + 3), year);
    EXPECT_EQ(view()->CallTipAt(macro + 15), year) << "the reach is 20 characters";
    EXPECT_TRUE(view()->CallTipAt(0).isEmpty());

    // The dwell signals are emitted directly instead of moving the mouse. Start shows the call tip
    // and end hides it again.
    emit ctrl()->SCN_DWELLSTART(macro + 3, 10, 10);
    EXPECT_TRUE(ctrl()->SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE));
    emit ctrl()->SCN_DWELLEND(macro + 3, 10, 10);
    EXPECT_FALSE(ctrl()->SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE));
}

TEST_F(EditorCommands, ColumnsOfATableAreInsertedAsIdentifiersAfterTheTableOrItsAlias)
{
    Open();
    // With .TableName set to lager, the columns dialog opens with that table chosen.
    LE::MAKROS::DeclareMakro(QStringLiteral(".TableName"), QStringLiteral("lager"));
    struct Case
    {
        const char* name;
        QString alias;
        bool dropFirst;
        QString inserted;
    };
    // Without an alias, each column is prefixed with the quoted table name. With alias l, the
    // alias stays unquoted and only the column is quoted. Dropping the first chosen entry
    // (artikel) leaves only menge.
    const Case cases[] = {
        {"all columns after the table", QString(), false, QStringLiteral("\"lager\".\"artikel\",\"lager\".\"menge\"")},
        {"one column after the alias", QStringLiteral("l"), true, QStringLiteral("l.\"menge\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctrl()->setText(QStringLiteral("SELECT X"));
        // Selects the "X" at index 7, so the insert replaces it and the text keeps "SELECT " in
        // front.
        ctrl()->setSelection(0, 7, 0, 8);
        // The handler is registered before the trigger because the modal dialog blocks trigger
        // until the dialog closes.
        WithDialog<CSelectColumnsDlg>([&c](CSelectColumnsDlg& dialog) {
            EXPECT_EQ(dialog.GetTable(), QStringLiteral("lager")) << "the table of $(.TableName) is preselected";
            if (c.dropFirst) {
                dialog.GetChosenList()->item(0)->setSelected(true);
                dialog.GetButton(QStringLiteral("remove"))->click();
            }
            dialog.findChild<QLineEdit*>(QStringLiteral("alias"))->setText(c.alias);
            dialog.accept();
        });
        view()->FindAction(QStringLiteral("columns"))->trigger();
        EXPECT_EQ(ctrl()->text(), QStringLiteral("SELECT ") + c.inserted);
    }

    // Without any column OK says so and keeps the dialog; Cancel inserts nothing.
    ctrl()->setText(QStringLiteral("SELECT "));
    // With every column removed, accept shows the message through the recording UI and leaves the
    // dialog open. Only reject closes it.
    WithDialog<CSelectColumnsDlg>([this](CSelectColumnsDlg& dialog) {
        dialog.GetButton(QStringLiteral("removeAll"))->click();
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Sie haben noch keine Spalten ausgewählt.")});
        dialog.reject();
    });
    view()->FindAction(QStringLiteral("columns"))->trigger();
    EXPECT_EQ(ctrl()->text(), QStringLiteral("SELECT "));
}

TEST_F(EditorCommands, CommandsThatNeedTheConnectionWaitForIt)
{
    Open();
    const QStringList needing{QStringLiteral("table"), QStringLiteral("columns"), QStringLiteral("driverKeyword"),
                              QStringLiteral("snippet")};
    for (const QString& name : needing)
        EXPECT_TRUE(view()->FindAction(name)->isEnabled()) << name.toStdString();
    view()->FindAction(QStringLiteral("table"))->trigger();
    EXPECT_TRUE(ListShown());
    EXPECT_EQ(view()->GetLastCompletion().entries, (QStringList{QStringLiteral("KUNDEN"), QStringLiteral("lager")}));

    ASSERT_TRUE(connections.Disconnect(dsn));
    // The view learns of the disconnect through OnDisconnected, after which all four actions are
    // disabled.
    view()->OnDisconnected(dsn);
    for (const QString& name : needing)
        EXPECT_FALSE(view()->FindAction(name)->isEnabled()) << name.toStdString();
    // Ctrl+Space still offers the script's own words.
    ctrl()->setText(QStringLiteral("gridv"));
    // Moves the caret after "gridv", so Ctrl+Space completes that word.
    ctrl()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keyClick(ctrl(), Qt::Key_Space, Qt::ControlModifier);
    // Without a connection the keyword is still offered, in upper case, for the lower-case prefix.
    EXPECT_EQ(view()->GetLastCompletion().entries, QStringList{QStringLiteral("GRIDVIEW")});
}

TEST_F(EditorCommands, TheContextMenuHoldsTheViewsCommandsInGerman)
{
    Open();
    QMenu* menu = view()->GetContextMenu();
    EXPECT_EQ(Texts(menu),
              (QStringList{QStringLiteral("Prüfen"), QStringLiteral("Ausführen"), QStringLiteral("-"),
                           QStringLiteral("Einfügen"), QStringLiteral("-"), QStringLiteral("&Rückgängig"),
                           QStringLiteral("&Wiederholen"), QStringLiteral("-"), QStringLiteral("&Ausschneiden"),
                           QStringLiteral("&Kopieren"), QStringLiteral("E&infügen"), QStringLiteral("Alles &markieren"),
                           QStringLiteral("-"), QStringLiteral("&Suchen..."), QStringLiteral("&Weitersuchen"),
                           QStringLiteral("&Rückwärts weitersuchen"), QStringLiteral("&Ersetzen..."),
                           QStringLiteral("&Gehe zu..."), QStringLiteral("-"),
                           QStringLiteral("Aus&wahl kommentieren"), QStringLiteral("Lesezeichen"), QStringLiteral("-"),
                           QStringLiteral("&Zeilenumbrüche anzeigen"), QStringLiteral("&Leerstelle anzeigen"),
                           QStringLiteral("Zeilennummern")}));
    // The Insert submenu is found by its object name, since its title alone does not identify it.
    auto* insert = menu->findChild<QMenu*>(QStringLiteral("insertMenu"));
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(Texts(insert),
              (QStringList{QStringLiteral("Makro-&Variable..."), QStringLiteral("Von ODBC vorgegeben..."),
                           QStringLiteral("Vom Treiber vorgegeben..."), QStringLiteral("Tabelle..."),
                           QStringLiteral("Spalten einer Tabelle..."), QStringLiteral("&SQL-Snippet..."),
                           QStringLiteral("Gespeicherte &Abfragen"), QStringLiteral("-"), QStringLiteral("Datum (&Heute)"), QStringLiteral("Zeit (&Jetzt)"),
                           QStringLiteral("Datum und Zeit (Heute &und Jetzt)"),
                           QStringLiteral("&Datum und Uhrzeit auswählen...")}));

    // The context-menu key (or a right click) opens it over the editor.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(20, 20), ctrl()->mapToGlobal(QPoint(20, 20)));
    // sendEvent is synchronous, so the menu is already visible when checked.
    QApplication::sendEvent(ctrl(), &event);
    EXPECT_TRUE(menu->isVisible());
    // Closed so that no popup stays open into the next test.
    menu->close();

}

// Ctrl+I offers the snippets for the connection's database system (SQLite) and inserts the chosen
// one's own text, unexpanded, at the caret; the dialog previews it with the macros expanded.
TEST_F(EditorCommands, CtrlIInsertsTheSnippetOfTheDatabaseSystemAtTheCaret)
{
    const QString config = dir.filePath(QStringLiteral("snippets.config"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Zählen has a general text and an SQLite text, while Nur Oracle has only an Oracle text. So
    // only Zählen is offered, and its SQLite text is used.
    file.write("<vtl.config><snippets>"
               "<sqlsnippet name=\"Zählen\"><sql>SELECT count(*) FROM x</sql>"
               "<sql dbms=\"SQLite\">SELECT count(*) FROM $(.TableName)</sql></sqlsnippet>"
               "<sqlsnippet name=\"Nur Oracle\"><sql dbms=\"Oracle\">SELECT 1 FROM dual</sql></sqlsnippet>"
               "</snippets></vtl.config>");
    file.close();
    CSqlSnippetManager snippets;
    snippets.SetConfigFile(config);
    ASSERT_TRUE(snippets.Load());
    // options keeps the address of this local manager. The window is closed at the end while the
    // manager still exists.
    options.snippets = &snippets;
    Open();
    LE::MAKROS::DeclareMakro(QStringLiteral(".TableName"), QStringLiteral("lager"));
    ctrl()->setText(QStringLiteral("-- vorher\n\n-- nachher"));
    // Puts the caret on the empty second line, between the two comments.
    ctrl()->setCursorPosition(1, 0);

    QStringList offered;
    QString preview;
    WithDialog<CSelectSqlSnippetDlg>([&offered, &preview](CSelectSqlSnippetDlg& dialog) {
        for (int i = 0; i < dialog.GetList()->count(); ++i)
            offered.append(dialog.GetList()->item(i)->text());
        preview = dialog.GetPreview()->toPlainText();
        dialog.accept();
    });
    QTest::keyClick(ctrl(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Zählen")});
    EXPECT_EQ(preview, QStringLiteral("SELECT count(*) FROM lager"));
    // The inserted text keeps $(.TableName) unexpanded, although the preview showed lager.
    EXPECT_EQ(ctrl()->text(), QStringLiteral("-- vorher\nSELECT count(*) FROM $(.TableName)\n-- nachher"));

    // Cancel inserts nothing.
    WithDialog<CSelectSqlSnippetDlg>([](CSelectSqlSnippetDlg& dialog) { dialog.reject(); });
    QTest::keyClick(ctrl(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(ctrl()->text(), QStringLiteral("-- vorher\nSELECT count(*) FROM $(.TableName)\n-- nachher"));
    frame.reset();
}

TEST_F(EditorCommands, GoToLineMovesTheCaretWithinTheText)
{
    Open();
    ctrl()->setText(QStringLiteral("SELECT 1;\nSELECT 2;\nSELECT 3;\nSELECT 4;"));
    WithDialog<CGotoLineDlg>([](CGotoLineDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Gehe zu Zeile"));
        // The text has four lines, so 4 is the highest value the box allows.
        EXPECT_EQ(dialog.GetLineBox()->maximum(), 4) << "no line beyond the text can be asked for";
        EXPECT_EQ(dialog.GetLineBox()->value(), 1);
        dialog.GetLineBox()->setValue(3);
        dialog.accept();
    });
    QTest::keyClick(ctrl(), Qt::Key_G, Qt::ControlModifier);
    int line = -1, index = -1;
    ctrl()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);

    // Cancel leaves the caret.
    WithDialog<CGotoLineDlg>([](CGotoLineDlg& dialog) { dialog.reject(); });
    QTest::keyClick(ctrl(), Qt::Key_G, Qt::ControlModifier);
    ctrl()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
}


// A saved query reaches the editor from its context menu: the text for the connection's database
// system (SQLite) at the caret, ready to run. Only queries with a text for it are offered.
TEST_F(EditorCommands, ASavedQueryFromTheContextMenuGoesToTheCaretAndRuns)
{
    // Two rows with 5 and 7, so the saved SQLite query sums them to 12.
    ASSERT_TRUE(vtltest::execDirect(vtltest::TestEnvironment::sqliteConnectString(dir.filePath(QStringLiteral("lager.db"))),
                                    {QStringLiteral("INSERT INTO lager VALUES ('Schraube', 5), ('Mutter', 7)")})
                    .isEmpty());
    CQueryManager2 catalogue(options.configFile);
    catalogue.Load();
    // An empty database system stores the general text of Lagerbestand, next to its SQLite text.
    // The Oracle-only query is stored so the test can show that it is not offered.
    ASSERT_TRUE(catalogue.Store(QStringLiteral("Lagerbestand"), QString(), QStringLiteral("SELECT 'allgemein' AS quelle")));
    ASSERT_TRUE(catalogue.Store(QStringLiteral("Lagerbestand"), QStringLiteral("SQLite"),
                                QStringLiteral("SELECT sum(menge) AS bestand FROM lager")));
    ASSERT_TRUE(catalogue.Store(QStringLiteral("Nur Oracle"), QStringLiteral("Oracle"), QStringLiteral("SELECT 1 FROM dual")));
    // Saved before Open, so the window reads the complete catalog.
    ASSERT_TRUE(catalogue.Save());
    Open();
    ctrl()->setText(QStringLiteral("-- vorher\n\n-- nachher"));
    ctrl()->setCursorPosition(1, 0);

    // Context-menu key, then "Einfügen" > "Gespeicherte Abfragen" > the query, by mouse.
    QMenu* menu = view()->GetContextMenu();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(20, 20), ctrl()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(ctrl(), &event);
    // The menu may show after a delay, so each level waits until it is visible before the next
    // click.
    ASSERT_TRUE(vtltest::WaitFor([menu] { return menu->isVisible(); }));
    auto* insert = menu->findChild<QMenu*>(QStringLiteral("insertMenu"));
    // Each submenu is opened by a click at the centre of its action's geometry, as a user would
    // do.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(insert->menuAction()).center());
    ASSERT_TRUE(vtltest::WaitFor([insert] { return insert->isVisible(); }));
    auto* saved = insert->findChild<QMenu*>(QStringLiteral("savedQueriesMenu"));
    ASSERT_NE(saved, nullptr);
    QTest::mouseClick(insert, Qt::LeftButton, {}, insert->actionGeometry(saved->menuAction()).center());
    ASSERT_TRUE(vtltest::WaitFor([saved] { return saved->isVisible(); }));
    QStringList offered;
    for (const QAction* action : saved->actions())
        offered.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Lagerbestand"), QStringLiteral("Zählen"), QStringLiteral("-"),
                                    QStringLiteral("&Verwalten...")}));
    // The first action is Lagerbestand. Its SQLite text, not the general one, goes to the caret.
    QTest::mouseClick(saved, Qt::LeftButton, {}, saved->actionGeometry(saved->actions().first()).center());
    EXPECT_EQ(ctrl()->text(), QStringLiteral("-- vorher\nSELECT sum(menge) AS bestand FROM lager\n-- nachher"));

    // F5 runs the script. The wait ends only when no run is pending in the view and none is
    // running in the frame.
    QTest::keyClick(ctrl(), Qt::Key_F5);
    ASSERT_TRUE(vtltest::WaitFor([this] { return !view()->IsRunPending() && !frame->IsRunning(); }));
    ASSERT_EQ(frame->GetGridBars().size(), 1);
    const CGridModel* grid = frame->GetGridBars().first()->GetModel();
    // sum(menge) over the rows 5 and 7 gives 12.
    EXPECT_EQ(grid->data(grid->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("12"));

    // The dialog's "Einfügen" does the same at the caret; "In neuem Fenster" has no window to go
    // to from here.
    ctrl()->setText(QString());
    WithDialog<CQueryManagerDlg>([](CQueryManagerDlg& dialog) {
        QTreeWidget* list = dialog.GetList();
        const QList<QTreeWidgetItem*> rows = list->findItems(QStringLiteral("Lagerbestand"), Qt::MatchExactly);
        // Lagerbestand has two rows in the dialog: the general one and the SQLite one.
        ASSERT_EQ(rows.size(), 2);
        // The default row chosen: the name counts, the text is SQLite's.
        list->setCurrentItem(rows.first()->text(1) == QStringLiteral("< Default >") ? rows.first() : rows.last());
        // Opened from the editor, the dialog has no window to open a new one from, so the button
        // is disabled.
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("newWindow"))->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("insert")), Qt::LeftButton);
    });
    // The "manage" action in the saved-queries menu opens the dialog that the handler above waits
    // for.
    saved->findChild<QAction*>(QStringLiteral("manage"))->trigger();
    EXPECT_EQ(ctrl()->text(), QStringLiteral("SELECT sum(menge) AS bestand FROM lager"));
}

}
