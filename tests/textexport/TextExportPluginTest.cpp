/*
 * Tests the text export plug-in object directly, without vtlsl: its settings sheet for defaults,
 * the configuration file that keeps the default encoding, the rule for removing it, and the
 * TEXTEXPORT commands an observer parses. Observers come from the plug-in through CreateObserver
 * and are owned here by unique_ptr; each test hands them back with DeleteObserver while they still
 * exist. The sheet is modal, so OnSheet queues its edits, and they run only once DoSettingsDlg
 * enters the dialog's event loop.
 */
#include "TextExport.h"
#include "TextExportPlugin.h"
#include "engine/Makros.h"
#include "engine/RecordsetReader.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Observers of a plug-in object without a module: the test owns them.
std::unique_ptr<CTextExport> NewObserver(CTextExportPlugin& plugin)
{
    // static_cast gives access to the CTextExport getters; the null argument is the absent module.
    return std::unique_ptr<CTextExport>(static_cast<CTextExport*>(plugin.CreateObserver(nullptr)));
}

// Runs `edit` on the modal sheet once it is shown, then closes it with OK or Cancel.
void OnSheet(bool accept, std::function<void(QDialog&)> edit)
{
    // A zero-time single shot fires only when an event loop runs, here the modal loop of
    // DoSettingsDlg, so OnSheet must be called before DoSettingsDlg and not after it.
    QTimer::singleShot(0, [accept, edit] {
        auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT inside the lambda returns from the lambda only, and it marks the test as
        // failed.
        ASSERT_NE(sheet, nullptr);
        edit(*sheet);
        // Accepting makes DoSettingsDlg answer 1 and rejecting makes it answer 2, as the tests
        // below expect.
        accept ? sheet->accept() : sheet->reject();
    });
}

// Defaults set in the sheet reach only observers made after OK. An observer that already exists
// keeps its values, even through OnRSRInit, and Cancel leaves the defaults as they were.
TEST(TextExportPlugin, DefaultsReachWindowsOpenedAfterwardsOnly)
{
    CTextExportPlugin plugin;
    EXPECT_EQ(plugin.GetName(), QStringLiteral("Text Export"));
    auto before = NewObserver(plugin);
    // A new plug-in starts disabled, with the working-folder file name and a semicolon as
    // separator.
    EXPECT_FALSE(before->IsEnabled());
    EXPECT_EQ(before->GetFileName(), QStringLiteral("$(.WorkingDir)/Export.csv"));
    EXPECT_EQ(before->GetSeparator(), QStringLiteral(";"));

    QString title;
    OnSheet(true, [&title](QDialog& sheet) {
        title = sheet.windowTitle();
        // The sheet's widgets are looked up by object name, so these names are part of what the
        // test relies on.
        sheet.findChild<QCheckBox*>(QStringLiteral("enabled"))->setChecked(true);
        sheet.findChild<QLineEdit*>(QStringLiteral("fileName"))->setText(QStringLiteral("/tmp/x.txt"));
        sheet.findChild<QRadioButton*>(QStringLiteral("tab"))->setChecked(true);
        sheet.findChild<QCheckBox*>(QStringLiteral("rowNumbers"))->setChecked(true);
        sheet.findChild<QCheckBox*>(QStringLiteral("colNames"))->setChecked(false);
    });
    // 1 means the sheet was accepted; the title shows that the sheet is the defaults' one.
    EXPECT_EQ(plugin.DoSettingsDlg(), 1);
    EXPECT_EQ(title, QStringLiteral("Eigenschaften (Defaults)"));

    auto after = NewObserver(plugin);
    EXPECT_TRUE(after->IsEnabled());
    EXPECT_EQ(after->GetFileName(), QStringLiteral("/tmp/x.txt"));
    // Choosing the tab radio button makes a tab character the separator.
    EXPECT_EQ(after->GetSeparator(), QStringLiteral("\t"));
    EXPECT_TRUE(after->GetRowNumbers());
    EXPECT_FALSE(after->GetColNames());

    // The open window keeps its settings, also at the start of its next run.
    before->OnRSRInit(nullptr);
    // OnRSRInit returns the observer to the settings it was made with, not to the plug-in's new
    // defaults.
    EXPECT_FALSE(before->IsEnabled());
    EXPECT_EQ(before->GetSeparator(), QStringLiteral(";"));

    // Cancel takes nothing.
    OnSheet(false, [](QDialog& sheet) { sheet.findChild<QCheckBox*>(QStringLiteral("enabled"))->setChecked(false); });
    // 2 is the answer for a cancelled sheet, and the cleared enabled box is not taken over.
    EXPECT_EQ(plugin.DoSettingsDlg(), 2);
    EXPECT_TRUE(plugin.Defaults().enabled);

    // DeleteObserver answers true for an observer that the plug-in made and still holds.
    EXPECT_TRUE(plugin.DeleteObserver(before.get()));
    EXPECT_TRUE(plugin.DeleteObserver(after.get()));
}

// The encoding is the one default that outlives the program: it is kept in the configuration.
TEST(TextExportPlugin, DefaultEncodingIsKeptInTheConfiguration)
{
    // A temporary folder as the .ConfigDir macro keeps this test's vtl.config apart from any other
    // configuration.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LE::MAKROS::DeclareMakro(QStringLiteral(".ConfigDir"), dir.path());
    const QString config = dir.filePath(QStringLiteral("vtl.config"));

    CTextExportPlugin plugin;
    // With no configuration file, the default encoding is Latin1.
    EXPECT_EQ(plugin.Defaults().encoding, CTextExportPP::Encoding::Latin1) << "no file: ISO 8859-1";
    OnSheet(true, [](QDialog& sheet) {
        // Neither an empty file name nor an empty separator is taken; the sheet stays open.
        auto* fileName = sheet.findChild<QLineEdit*>(QStringLiteral("fileName"));
        // Accepting with an empty file name must not close the sheet; isVisible shows that the
        // dialog refused it.
        fileName->clear();
        sheet.accept();
        EXPECT_TRUE(sheet.isVisible());
        fileName->setText(QStringLiteral("/tmp/x.txt"));
        // Choosing "other" makes the separator line edit count, so leaving it empty is refused in
        // the same way.
        sheet.findChild<QRadioButton*>(QStringLiteral("other"))->setChecked(true);
        sheet.findChild<QLineEdit*>(QStringLiteral("separator"))->clear();
        sheet.accept();
        EXPECT_TRUE(sheet.isVisible());
        sheet.findChild<QLineEdit*>(QStringLiteral("separator"))->setText(QStringLiteral("|"));
        sheet.findChild<QComboBox*>(QStringLiteral("encoding"))->setCurrentText(QStringLiteral("UTF-8"));
        sheet.findChild<QCheckBox*>(QStringLiteral("quote"))->setChecked(true);
    });
    EXPECT_EQ(plugin.DoSettingsDlg(), 1);
    auto observer = NewObserver(plugin);
    EXPECT_TRUE(observer->IsUtf8());
    EXPECT_TRUE(observer->GetQuote());
    EXPECT_EQ(observer->GetSeparator(), QStringLiteral("|"));
    plugin.DeleteObserver(observer.get());

    // A second plug-in reads only what the first one saved on OK: the encoding is kept, the quote
    // setting is not.
    CTextExportPlugin restarted;
    EXPECT_EQ(restarted.Defaults().encoding, CTextExportPP::Encoding::Utf8);
    EXPECT_FALSE(restarted.Defaults().quote) << "only the encoding is kept";
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds the encoding as an attribute of a textexport element.
    EXPECT_TRUE(file.readAll().contains("<textexport encoding=\"UTF-8\" />"));
    // The macro is removed so that later tests do not see a folder that QTemporaryDir deletes.
    LE::MAKROS::DeleteMakro(QStringLiteral(".ConfigDir"));
}

// A plug-in can be removed only while it has no observers, but it can be deactivated even while it
// has one.
TEST(TextExportPlugin, RemovableOnlyWithoutObservers)
{
    CTextExportPlugin plugin;
    EXPECT_TRUE(plugin.CanBeRemoved());
    auto observer = NewObserver(plugin);
    EXPECT_FALSE(plugin.CanBeRemoved());
    EXPECT_TRUE(plugin.CanBeDeactivated());
    EXPECT_TRUE(plugin.DeleteObserver(observer.get()));
    // A second DeleteObserver for the same pointer finds nothing and answers false.
    EXPECT_FALSE(plugin.DeleteObserver(observer.get()));
    EXPECT_TRUE(plugin.CanBeRemoved());
    EXPECT_EQ(observer->Delete(), 0) << "without its plug-in the observer stays with its owner";
    // An observer its plug-in has released reports itself as inactive.
    EXPECT_EQ(observer->IsActive(), 0);
}

// OnRSRCmd parses one statement at a time. The table pairs each text with the reader's result
// code, and the getters then show the state that the accepted commands left behind.
TEST(TextExportPlugin, CommandsChangeTheRunStateUntilTheNextPhase)
{
    CTextExportPlugin plugin;
    auto observer = NewObserver(plugin);
    // The cases run in order, so later ENCODING lines overwrite earlier ones. The last accepted
    // one, utf-8, decides IsUtf8, because the UTF-16 line fails and changes nothing.
    const struct
    {
        const char* command;
        int result;
    } cases[] = {
        {"SELECT 1", CZRecordsetReader::CMD_UNKNOWN},
        {"TEXTEXPORTS ON", CZRecordsetReader::CMD_UNKNOWN},
        {"TextExport On", CZRecordsetReader::CMD_OK},
        {"TEXTEXPORT SEPARATOR \\t", CZRecordsetReader::CMD_OK},
        {"TEXTEXPORT ROWNUMBERS on", CZRecordsetReader::CMD_OK},
        {"TEXTEXPORT FILENAME \"$(.WorkingDir)/mit Leerzeichen.txt\"", CZRecordsetReader::CMD_OK},
        {"TEXTEXPORT COLNAMES maybe", CZRecordsetReader::CMD_ERROR},
        {"TEXTEXPORT QUOTE ON", CZRecordsetReader::CMD_OK},
        {"TEXTEXPORT encoding Utf8", CZRecordsetReader::CMD_OK},
        {"TEXTEXPORT ENCODING \"ISO 8859-1\"", CZRecordsetReader::CMD_OK},
        {"TEXTEXPORT ENCODING ISO-8859-1", CZRecordsetReader::CMD_OK},
        {"TEXTEXPORT ENCODING utf-8", CZRecordsetReader::CMD_OK},
        {"TEXTEXPORT ENCODING UTF-16", CZRecordsetReader::CMD_ERROR},
    };
    // A statement whose first word is not TEXTEXPORT (in any case), such as SELECT or TEXTEXPORTS,
    // gives CMD_UNKNOWN. The right keyword with a bad value gives CMD_ERROR.
    for (const auto& c : cases)
        EXPECT_EQ(observer->OnRSRCmd(nullptr, nullptr, QString::fromUtf8(c.command)), c.result) << c.command;
    EXPECT_TRUE(observer->IsEnabled());
    EXPECT_EQ(observer->GetSeparator(), QStringLiteral("\t")) << "backslash and t mean a tab";
    EXPECT_TRUE(observer->GetRowNumbers());
    // Column names stay on: the failed "maybe" changed nothing, and they are on by default.
    EXPECT_TRUE(observer->GetColNames());
    EXPECT_EQ(observer->GetFileName(), QStringLiteral("$(.WorkingDir)/mit Leerzeichen.txt"));
    EXPECT_TRUE(observer->GetQuote());
    EXPECT_TRUE(observer->IsUtf8());

    // OnRSRInit marks the start of the next run: it drops every change made by commands and goes
    // back to the observer's defaults.
    observer->OnRSRInit(nullptr);
    EXPECT_FALSE(observer->IsEnabled());
    EXPECT_FALSE(observer->GetRowNumbers());
    EXPECT_FALSE(observer->GetQuote());
    EXPECT_FALSE(observer->IsUtf8());
    EXPECT_EQ(observer->GetSeparator(), QStringLiteral(";"));

    QStringList keywords;
    // GetKeywords gives the command word followed by its six parameter names, in this order.
    observer->GetKeywords(keywords);
    EXPECT_EQ(keywords, QStringList({"TEXTEXPORT", "FILENAME", "SEPARATOR", "COLNAMES", "ROWNUMBERS", "QUOTE", "ENCODING"}));
    plugin.DeleteObserver(observer.get());
}

}
