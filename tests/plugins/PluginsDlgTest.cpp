// The plug-in manager with the real text export module: add, switch off, remove, refuse what is
// no plug-in, and save the list only on "Schließen".
#include "config/PathName.h"
#include "engine/Makros.h"
#include "engine/RecordsetObserver.h"
#include "engine/RecordsetReader.h"
#include "plugins/Plugin.h"
#include "plugins/PluginKernel.h"
#include "settings/PluginsDlg.h"
#include "support/FakeUserInterface.h"
#include "support/QtPrinters.h"
#include "support/ReportCollector.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Hands out the files a test lines up, and remembers what the dialog asked for.
class FilePicker : public CZPathPicker
{
public:
    // Never offers a folder.
    bool PickFolder(QObject*, const QString&, QString&) override { return false; }
    // Records the request as open or save, title, folder and filter. An empty next acts as a
    // cancelled choice. next is not cleared, so a second add picks the same file again.
    bool PickFile(QObject*, bool open, const QString& title, const QString&, const QString& folder,
                  QString& fileName, int, const QString& filter) override
    {
        asked = QStringList{open ? QStringLiteral("open") : QStringLiteral("save"), title, folder, filter};
        if (next.isEmpty())
            return false;
        fileName = next;
        return true;
    }
    QString next;
    QStringList asked;
};

class PluginsDialog : public ::testing::Test
{
protected:
    // .PluginDir is the bin directory, so the dialog shows the module's path as
    // "$(.PluginDir)/...". The fake interface answers Yes to questions, so removal is confirmed.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        LE::MAKROS::DeclareMakro(QStringLiteral(".ConfigDir"), m_dir.path());
        LE::MAKROS::DeclareMakro(QStringLiteral(".PluginDir"), m_bin);
        SetMainReportReceiver(&m_console);
        m_ui.answer = CZUserInterface::AnswerYes;
        SetPathPicker(&m_picker);
    }
    // Undoes SetUp, so no global keeps a pointer to a destroyed member.
    void TearDown() override
    {
        SetPathPicker(nullptr);
        SetMainReportReceiver(nullptr);
        LE::MAKROS::DeleteMakro(QStringLiteral(".PluginDir"));
        LE::MAKROS::DeleteMakro(QStringLiteral(".ConfigDir"));
    }

    bool Enabled(CPluginsDlg& dialog, const char* button) const
    {
        // Button finds a push button by its name.
        return dialog.Button(QLatin1String(button))->isEnabled();
    }
    QStringList Row(CPluginsDlg& dialog, int row) const
    {
        QStringList texts;
        // Collects the text of every column in the row.
        for (int column = 0; column < dialog.List()->columnCount(); ++column)
            texts.append(dialog.List()->item(row, column)->text());
        return texts;
    }
    QByteArray Config() const
    {
        QFile file(m_dir.filePath(QStringLiteral("vtl.config")));
        // Empty when the file does not exist, so checks for an entry simply fail instead of
        // erroring.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // m_bin is declared before m_textExport, so it is already initialised when m_textExport is
    // built from it.
    const QString m_bin = qEnvironmentVariable("VTL_BIN_DIR");
    const QString m_textExport = m_bin + QStringLiteral("/VTLPTextExport.so");
    QTemporaryDir m_dir;
    vtltest::ReportCollector m_console;
    FakeUserInterface m_ui;
    FilePicker m_picker;
};

TEST_F(PluginsDialog, AddSwitchOffAndRemoveTheTextExport)
{
    CZPluginKernel kernel;
    int told = 0;
    // The callback counts change notifications the dialog sends out.
    CPluginsDlg dialog(kernel, [&told] { ++told; });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Plugin-Manager"));
    EXPECT_EQ(dialog.List()->rowCount(), 0);
    EXPECT_TRUE(Enabled(dialog, "add"));
    EXPECT_TRUE(Enabled(dialog, "close"));
    // With nothing listed and nothing selected, only add and close are usable.
    for (const char* button : {"remove", "activate", "deactivate", "info", "options"})
        EXPECT_FALSE(Enabled(dialog, button)) << button;

    m_picker.next = m_textExport;
    QTest::mouseClick(dialog.Button(QStringLiteral("add")), Qt::LeftButton);
    // The file dialog opens in the plug-in folder and uses a pipe-separated filter.
    EXPECT_EQ(m_picker.asked, QStringList({"open", "Wählen Sie ein Plugin aus.", m_bin,
                                           "Plugins (*.so)|*.so|Alle Dateien (*.*)|*||"}));
    ASSERT_EQ(dialog.List()->rowCount(), 1);
    // The columns are name, version, path with the macro, and activation.
    EXPECT_EQ(Row(dialog, 0), QStringList({"VTLPTextExport", "1.0.0.0 ", "$(.PluginDir)/VTLPTextExport.so", "1"}));
    EXPECT_EQ(m_console.texts(), QStringList({QStringLiteral("Plugin '%1' geladen.").arg(m_textExport)}));
    EXPECT_GT(told, 0) << "the rest of the program hears of the change";
    EXPECT_TRUE(Enabled(dialog, "deactivate")) << "the added module is selected";
    EXPECT_FALSE(Enabled(dialog, "activate"));

    // Added twice: reported again, listed once.
    QTest::mouseClick(dialog.Button(QStringLiteral("add")), Qt::LeftButton);
    EXPECT_EQ(dialog.List()->rowCount(), 1);
    EXPECT_EQ(m_console.reports.size(), 2);

    // A script window of the text export: TEXTEXPORT is its command while the module is active.
    CZRecordsetReader reader;
    CZRecordsetObserver* observer = kernel.GetPlugin(m_textExport)->CreateObserver();
    ASSERT_NE(observer, nullptr);
    reader.AddObserver(observer);
    EXPECT_EQ(reader.Cmd(nullptr, QStringLiteral("TEXTEXPORT ON"), 0), CZRecordsetReader::CMD_OK);
    QTest::mouseClick(dialog.Button(QStringLiteral("deactivate")), Qt::LeftButton);
    EXPECT_EQ(Row(dialog, 0).last(), QStringLiteral("0"));
    EXPECT_TRUE(Enabled(dialog, "activate")) << "the module stays selected";
    EXPECT_EQ(reader.Cmd(nullptr, QStringLiteral("TEXTEXPORT ON"), 0), CZRecordsetReader::CMD_UNKNOWN);

    // In use: refused with the warning, nothing changes.
    QTest::mouseClick(dialog.Button(QStringLiteral("remove")), Qt::LeftButton);
    // The question is answered yes, but the live observer makes the kernel refuse. The warning
    // follows, and the row stays.
    EXPECT_EQ(m_ui.questions, QStringList({"Möchten Sie das Plugin 'VTLPTextExport' wirklich entfernen?"}));
    EXPECT_EQ(m_ui.messages, QStringList({CPluginManager::NotInUseWarning()}));
    EXPECT_EQ(dialog.List()->rowCount(), 1);

    // With the observer gone, the same click removes the module from the dialog and from the
    // kernel.
    reader.RemoveObserver(observer);
    observer->Delete();
    QTest::mouseClick(dialog.Button(QStringLiteral("remove")), Qt::LeftButton);
    EXPECT_EQ(dialog.List()->rowCount(), 0);
    EXPECT_EQ(kernel.GetPluginCount(), 0);
    EXPECT_EQ(m_console.texts().last(), QStringLiteral("Das Plugin 'VTLPTextExport' wurde entladen."));
    EXPECT_FALSE(Enabled(dialog, "remove"));
}

TEST_F(PluginsDialog, WhatIsNoPluginIsRefusedAndNotAdded)
{
    const QString text = m_dir.filePath(QStringLiteral("liesmich.so"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kein Modul\n");
    }
    const QString notAPlugin = m_bin + QStringLiteral("/vtlp_test_NotAPlugin.so");
    const struct
    {
        QString file;
        QString report;
    } cases[] = {
        {notAPlugin, QStringLiteral("'%1' ist kein VTL-Plugin.").arg(notAPlugin)},
        {text, QStringLiteral("Plugin '%1' konnte nicht geladen werden.").arg(text)},
    };
    CZPluginKernel kernel;
    // No change notification is wanted here.
    CPluginsDlg dialog(kernel, {});
    for (const auto& c : cases) {
        m_console.reports.clear();
        m_picker.next = c.file;
        // OnAdd is called directly, with the picker already supplying the file.
        dialog.OnAdd();
        EXPECT_EQ(m_console.texts(), QStringList({c.report}));
        EXPECT_EQ(dialog.List()->rowCount(), 0);
    }
    // Refused adds leave the manager unchanged.
    EXPECT_FALSE(dialog.Manager().IsChanged());
}

// "Schließen" writes the list; the close box keeps what is on disk for the next start.
TEST_F(PluginsDialog, OnlySchliessenSavesTheList)
{
    CZPluginKernel kernel;
    {
        CPluginsDlg dialog(kernel, {});
        m_picker.next = m_textExport;
        dialog.OnAdd();
        // Closing through reject writes nothing, although a module was added.
        dialog.reject();
    }
    EXPECT_FALSE(Config().contains("<plugin ")) << Config().toStdString();
    {
        // The second dialog on the same kernel still lists the module added before. It is selected
        // by its displayed path.
        CPluginsDlg dialog(kernel, {});
        ASSERT_TRUE(dialog.Select(QStringLiteral("$(.PluginDir)/VTLPTextExport.so")));
        QTest::mouseClick(dialog.Button(QStringLiteral("deactivate")), Qt::LeftButton);
        // Closing through the button accepts the dialog and saves the list with the module
        // switched off.
        QTest::mouseClick(dialog.Button(QStringLiteral("close")), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(Config().contains(QStringLiteral("file=\"%1\" activated=\"0\"").arg(m_textExport).toUtf8()))
        << Config().toStdString();

    // A new kernel reads the saved list and loads the module switched off.
    CZPluginKernel restarted;
    restarted.Load();
    EXPECT_EQ(restarted.GetPluginCount(), 1);
    EXPECT_FALSE(restarted.IsPluginActive(m_textExport));
}

}
