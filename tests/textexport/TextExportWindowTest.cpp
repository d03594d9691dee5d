// The text export in script windows of the desktop: each window's "Eigenschaften" sheet holds the
// window's own page and the export's page, and what the export page sets holds for that window.
#include "support/QtPrinters.h"
#include "support/ScriptWindows.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "engine/UserInterface.h"
#include "plugins/Plugin.h"
#include "plugins/PluginKernel.h"
#include "ui/PropertyPage.h"
#include "ui/QtUserInterface.h"
#include "support/DirectConnections.h"
#include "workbench/OutputBar.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using vtltest::WaitFor;

// The desktop's sheets, with messages noted instead of shown.
class SheetUserInterface : public CZQtUserInterface
{
public:
    int Message(const QString& text, int) override
    {
        messages.append(text);
        return AnswerOk;
    }
    QStringList messages;
};

// Fixture giving each test a temporary folder, the text export module loaded into its own plugin
// kernel, connections to the SQLite DSN and any number of script windows. All of these live until
// TearDown.
class TextExportWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window options are built on this folder in the next steps, so without it there is
        // nowhere for them to point.
        ASSERT_TRUE(m_dir.isValid());
        // Set before any window or plugin exists, so the second test can read the row-limit
        // warning from m_ui.messages.
        CZUserInterface::SetCurrent(&m_ui);
        const QString module = qEnvironmentVariable("VTL_BIN_DIR") + QStringLiteral("/VTLPTextExport.so");
        // Without the module the sheet has no "Text Export" page and runs print no export line, so
        // the test stops here.
        ASSERT_TRUE(m_kernel.LoadPlugin(module, true));
        m_options = vtltest::ScriptWindowOptions(m_dir);
        // Every window that OpenWindow creates gets m_connections, so the connection has to be
        // made before the first window opens.
        ASSERT_TRUE(m_connections.Connect(m_dsn));
    }
    void TearDown() override
    {
        // Windows were handed &m_kernel, so they are destroyed before the plugins are unloaded.
        m_windows.clear();
        m_kernel.UnloadPlugins();
        // m_ui is destroyed with the fixture, so it must not stay the current interface.
        CZUserInterface::SetCurrent(nullptr);
    }

    CSQLChildFrame& OpenWindow()
    {
        // Frames are owned by m_windows through unique_ptr, so the returned reference stays valid
        // when a later OpenWindow grows the vector.
        m_windows.push_back(std::make_unique<CSQLChildFrame>(m_connections, m_options, &m_kernel));
        CSQLChildFrame& frame = *m_windows.back();
        frame.GetDocument()->SetDSN(m_dsn, true);
        frame.show();
        return frame;
    }

    // "Eigenschaften" of the window; `edit` works on the open sheet, which then closes with OK or Cancel.
    void Properties(CSQLChildFrame& frame, bool accept, const std::function<void(CZPropertySheet&)>& edit)
    {
        // The zero-delay timer fires inside the modal loop that OnProperties starts. `shown`
        // proves the lambda ran on a real sheet.
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<CZPropertySheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            shown = true;
            edit(*sheet);
            // Closing the sheet ends OnProperties' modal loop. Accept keeps what `edit` changed
            // and reject drops it.
            accept ? sheet->accept() : sheet->reject();
        });
        frame.OnProperties();
        EXPECT_TRUE(shown);
    }

    QString Run(CSQLChildFrame& frame, const QString& script)
    {
        // Puts the script in the editor, starts it with F5 on the focused control and returns the
        // whole output bar text once the view has no run pending and the frame is no longer
        // running.
        QsciScintilla* ctrl = frame.GetView()->GetCtrl();
        ctrl->setText(script);
        ctrl->setFocus();
        QTest::keyClick(ctrl, Qt::Key_F5);
        EXPECT_TRUE(WaitFor([&] { return !frame.GetView()->IsRunPending() && !frame.IsRunning(); }));
        return frame.GetOutputBar()->GetText();
    }

    QString File(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    SheetUserInterface m_ui;
    CZPluginKernel m_kernel;
    CSQLChildFrame::Options m_options;
    CDirectConnections m_connections;
    const CZDSN m_dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
    std::vector<std::unique_ptr<CSQLChildFrame>> m_windows;
};

// Both windows share one kernel and one module, yet the export settings must stay per window.
TEST_F(TextExportWindow, ExportPageSwitchesExportOnForItsWindowOnly)
{
    CSQLChildFrame& first = OpenWindow();
    CSQLChildFrame& second = OpenWindow();
    const QString target = File(QStringLiteral("erstes.csv"));

    QStringList tabs;
    Properties(first, true, [&](CZPropertySheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), first.GetSettingsTitle());
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            tabs.append(sheet.Tabs()->tabText(i));
        // Page 1 is the export page, as the tab list checked below shows.
        CZPropertyPage* page = sheet.GetPage(1);
        ASSERT_NE(page, nullptr);
        page->findChild<QCheckBox*>(QStringLiteral("enabled"))->setChecked(true);
        page->findChild<QLineEdit*>(QStringLiteral("fileName"))->setText(target);
        // The tab that is current at OK is expected to be where this window's next sheet opens
        // (checked at index 1 further down).
        sheet.Tabs()->setCurrentIndex(1);
    });
    EXPECT_EQ(tabs, QStringList({"Allgemeines", "Text Export"}));

    // Cancel on the second window takes nothing; the sheet opens where the window's last one ended.
    Properties(second, false, [](CZPropertySheet& sheet) {
        EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
        sheet.GetPage(1)->findChild<QCheckBox*>(QStringLiteral("enabled"))->setChecked(true);
    });
    // Reopening the first window shows the accepted settings: the export tab is current and
    // "enabled" is still ticked.
    Properties(first, false, [](CZPropertySheet& sheet) {
        EXPECT_EQ(sheet.Tabs()->currentIndex(), 1);
        EXPECT_TRUE(sheet.GetPage(1)->findChild<QCheckBox*>(QStringLiteral("enabled"))->isChecked());
    });

    const QString script = QStringLiteral("SELECT 'x' AS \"A\";");
    const QString firstOutput = Run(first, script);
    EXPECT_TRUE(firstOutput.contains(QStringLiteral("[Text Export]: Datei '%1' wurde gespeichert.").arg(target)))
        << firstOutput.toStdString();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One column "A" with one row 'x' gives a header line and a data line, each ended by CRLF,
    // with no quoting.
    EXPECT_EQ(file.readAll(), QByteArray("A\r\nx\r\n"));

    // The second window's box was ticked only in a cancelled sheet, so its run succeeds without
    // any "[Text Export]" line.
    const QString secondOutput = Run(second, script);
    EXPECT_TRUE(secondOutput.contains(QStringLiteral("Ausführung erfolgreich beendet"))) << secondOutput.toStdString();
    EXPECT_FALSE(secondOutput.contains(QStringLiteral("[Text Export]"))) << secondOutput.toStdString();
}

TEST_F(TextExportWindow, WindowPageSetsTheRunSettingsAndRefusesAnEmptyRowLimit)
{
    CSQLChildFrame& frame = OpenWindow();
    Properties(frame, true, [](CZPropertySheet& sheet) {
        // The first line edit on page 0 is taken as the row-limit field.
        auto* maxRows = sheet.GetPage(0)->findChild<QLineEdit*>();
        ASSERT_NE(maxRows, nullptr);
        maxRows->setText(QString());
        // An OK with an empty limit is refused, so the sheet stays open. After "7" is entered, the
        // accept in Properties closes it.
        sheet.accept();
        EXPECT_TRUE(sheet.isVisible()) << "an empty row limit keeps the sheet open";
        maxRows->setText(QStringLiteral("7"));
    });
    EXPECT_EQ(frame.GetRunSettings().maxRows, 7);
    // Exactly one message: only the refused OK produced one.
    EXPECT_EQ(m_ui.messages, QStringList({"Bitte geben Sie die maximale Anzahl darzustellender Zeilen an (0: keine "
                                          "Begrenzung)."}));
}

}
