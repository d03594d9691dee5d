// The program's "Info über Vantrel..." box and its search commands, reached from the main window's
// menus and keys.
#include "ShellFixture.h"
#include "catalog/SchemaBrowserBar.h"
#include "shell/AboutDlg.h"
#include "shell/FindDlg.h"
#include "shell/ReplaceDlg.h"
#include "shell/MainFrame.h"
#include "shell/ProductInfo.h"
#include "shell/ScriptDocument.h"
#include "shell/CommandIds.h"
#include "ui/Dialog.h"
#include "ui/HelpProvider.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <Qsci/qsciglobal.h>
#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

namespace {

class AboutAndSearchMenu : public ShellTest
{
protected:
    static void Stop(TestApp& app)
    {
        // If the close request is refused, the assertion returns from this helper before
        // ExitInstance is called.
        ASSERT_TRUE(app.QueryCloseFrame());
        app.ExitInstance();
    }
};

TEST_F(AboutAndSearchMenu, TheAboutBoxNamesVersionBuildDateAndLibraries)
{
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    QStringList opened;
    // Records each URL and reports success, so the homepage button opens nothing and the test can
    // check which URL was requested.
    CZHelpProvider::SetUrlOpener([&opened](const QString& url) {
        opened.append(url);
        return true;
    });
    bool seen = false;
    // The about box is modal, so the trigger below blocks inside its event loop; a zero-delay
    // timer runs these checks within that loop, and accept() ends it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        // A failed assertion here leaves only the lambda; seen then stays false, and the check
        // after the trigger reports it.
        ASSERT_NE(dialog, nullptr) << "a dialog of its own, not a message box";
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Info über Vantrel"));
        // The product line and the version field come from the same version.
        EXPECT_EQ(dialog->Header()->GetTitle(), QStringLiteral("Vantrel ") + ProductInfo::shortVersion());
        // The full version must extend the short one after a dot; for example, a short "3.1"
        // allows "3.1.4" but not "3.10".
        EXPECT_TRUE(ProductInfo::version().startsWith(ProductInfo::shortVersion() + QLatin1Char('.')));
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("version"))->text(),
                  QStringLiteral("Version: ") + ProductInfo::version());
        // The build date must be day and month with two digits each and a four-digit year starting
        // with 20, separated by dots.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Erstellt am: \\d\\d\\.\\d\\d\\.20\\d\\d$"))
                        .match(dialog->findChild<QLabel*>(QStringLiteral("buildDate"))->text())
                        .hasMatch());
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Qt"))->text(), QString::fromLatin1(qVersion()));
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("QScintilla"))->text(),
                  QStringLiteral(QSCINTILLA_VERSION_STR));
        for (const char* library : {"unixODBC", "pugixml", "QtKeychain", "ZTools"}) {
            const QString version = dialog->findChild<QLabel*>(QString::fromLatin1(library))->text();
            // Each library label must hold a dotted number with at least two parts, such as 2.3 or
            // 1.14.0.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+(\\.\\d+)+$")).match(version).hasMatch())
                << library << ": " << version.toStdString();
        }
        // The dialog's initial focus must be on its OK button.
        const auto* focused = qobject_cast<QPushButton*>(dialog->focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->text(), QStringLiteral("OK"));
        // Copy fills the clipboard that is checked after the dialog closes; the homepage click
        // goes to the recording opener.
        dialog->findChild<QPushButton*>(QStringLiteral("copy"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("homepage"))->click();
        dialog->accept();
    });
    app.MainFrame()->GetAction(Cmd::AppAbout)->trigger();
    // Restores the default opener for later tests once the dialog has closed.
    CZHelpProvider::SetUrlOpener(nullptr);
    EXPECT_TRUE(seen);
    // Exactly one URL was opened, and it is the program's homepage.
    EXPECT_EQ(opened, QStringList{app.GetHomepage()});
    const QString copied = QApplication::clipboard()->text();
    // The copied text starts with the product line, a newline, then "Version: " and the full
    // version.
    EXPECT_TRUE(copied.startsWith(ProductInfo::productLine() + QStringLiteral("\nVersion: ") + ProductInfo::version()))
        << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("QScintilla " QSCINTILLA_VERSION_STR)));
    Stop(app);
}

TEST_F(AboutAndSearchMenu, TheEditMenuSearchesTheScriptWindow)
{
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    QMenu* edit = nullptr;
    for (QAction* action : app.MainFrame()->menuBar()->actions()) {
        // The menu is found by its text, mnemonic ampersand included; if several entries matched,
        // the last one would be used.
        if (action->text() == QStringLiteral("&Bearbeiten"))
            edit = action->menu();
    }
    ASSERT_NE(edit, nullptr);
    QStringList texts;
    for (const QAction* action : edit->actions())
        texts.append(action->text());
    for (const char* entry : {"&Suchen...", "&Weitersuchen", "&Rückwärts weitersuchen", "&Ersetzen...", "&Gehe zu..."})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(entry))) << entry;

    auto* document = qobject_cast<CScriptDocument*>(app.NewQuery(CZDSN(), QStringLiteral("SELECT 1;\nSELECT 2;"), false));
    ASSERT_NE(document, nullptr);
    CSQLChildFrame* window = document->GetWindow();
    ASSERT_NE(window, nullptr);
    // Shortcuts reach only an active window, so the wait makes sure the key clicks below land in
    // the editor.
    QApplication::setActiveWindow(app.MainFrame());
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.MainFrame()));
    QsciScintilla* ctrl = window->GetView()->GetCtrl();
    ctrl->setFocus();
    QTest::keyClick(ctrl, Qt::Key_F, Qt::ControlModifier);
    auto* dialog = app.MainFrame()->findChild<CFindDlg*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The find dialog is a child of the main frame, and its title names the document it searches.
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Suchen in ") + window->GetDocument()->GetTitle());
    dialog->GetTextBox()->setCurrentText(QStringLiteral("2"));
    dialog->OnSearch();
    // "2" occurs only in "SELECT 2", so that match is what ends up selected.
    EXPECT_EQ(ctrl->selectedText(), QStringLiteral("2"));

    // Ctrl+H in the editor: the replace dialog of the main window, for this editor.
    ctrl->setFocus();
    QTest::keyClick(ctrl, Qt::Key_H, Qt::ControlModifier);
    auto* replace = app.MainFrame()->findChild<CReplaceDlg*>();
    ASSERT_NE(replace, nullptr);
    EXPECT_TRUE(replace->isVisible());
    EXPECT_EQ(replace->GetView(), window->GetView());
    // The replace dialog takes the selection left by the find as its initial search text.
    EXPECT_EQ(replace->GetSearchBox()->currentText(), QStringLiteral("2")) << "the selection is the search text";
    // Scripts No as the answer to a save question on closing, so Stop's close request goes through
    // without saving.
    app.ui.saveAnswers = {CZUserInterface::AnswerNo};
    Stop(app);
}

// Ctrl+F in the schema browser's tree is the tree's own search, not an ambiguous key of the menu;
// F3 goes on from the match.
TEST_F(AboutAndSearchMenu, TheSchemaBrowserSearchesItsTree)
{
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    auto* browser = app.MainFrame()->findChild<CSchemaBrowserBar*>();
    ASSERT_NE(browser, nullptr);
    browser->Fill();
    QApplication::setActiveWindow(app.MainFrame());
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.MainFrame()));
    QTreeView* tree = browser->GetTreeView();
    // Starting from the root makes the search begin at the top of the tree.
    browser->SelectItem(browser->Tree().Root());
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F, Qt::ControlModifier);
    auto* dialog = app.MainFrame()->findChild<CFindDlg*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->GetTextBox()->setCurrentText(QStringLiteral("DSN"));
    dialog->OnSearch();
    // The first node whose text contains "DSN" is the user DSN folder.
    EXPECT_EQ(browser->CurrentItem()->text(), QStringLiteral("Benutzer-DSN"));
    // The dialog is hidden, so the F3 below shows that the tree continues the search on its own.
    dialog->hide();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F3);
    EXPECT_EQ(browser->CurrentItem()->text(), QStringLiteral("System-DSN"));
    Stop(app);
}

}
