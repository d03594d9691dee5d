/*
 * Drives the two snippet dialogs against a manager loaded from a temporary configuration with two
 * snippets, one of which has only a dbms-specific text. SetUp writes that file, loads it, clears
 * the selection dialog's remembered last choice and declares the .TableName macro with an empty
 * value; TearDown removes the macro again. The tests check the list, label, preview and returned
 * text of the selection dialog, and the import and reload paths of the editing dialog. The fake
 * user interface collects the messages those paths show.
 */
#include "engine/Makros.h"
#include "settings/SelectSqlSnippetDlg.h"
#include "settings/SqlSnippetDlg.h"
#include "settings/SqlSnippetManager.h"
#include "support/FakeUserInterface.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SnippetDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first snippet has a default text and a dbms-specific one, the second only a
        // dbms-specific one, so a product without its own text is offered only the first. The &lt;
        // entity is read back as < in the expected texts.
        Write(m_path, "<vtl.config><snippets>"
                      "<sqlsnippet name=\"Zählen\"><sql>SELECT count(*) FROM $(.TableName)</sql>"
                      "<sql dbms=\"Oracle\">SELECT count(*) FROM $(.TableName) WHERE rownum &lt; 2</sql></sqlsnippet>"
                      "<sqlsnippet name=\"Zeit\"><sql dbms=\"Oracle\">SELECT SYSDATE FROM dual</sql></sqlsnippet>"
                      "</snippets></vtl.config>");
        m_manager.SetConfigFile(m_path);
        ASSERT_TRUE(m_manager.Load());
        // LastChosen is static state shared by every selection dialog; clearing it keeps a choice
        // made in one test from preselecting a row in the next.
        CSelectSqlSnippetDlg::LastChosen().clear();
        LE::MAKROS::DeclareMakro(QStringLiteral(".TableName"), QString());
    }
    void TearDown() override { LE::MAKROS::DeleteMakro(QStringLiteral(".TableName")); }

    static void Write(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        // ASSERT inside a void helper only returns from Write; the calling test records the
        // failure and goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        // A missing or unreadable file yields an empty array, so a comparison fails instead of the
        // helper throwing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QStringList Entries(const QListWidget* list)
    {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries.append(list->item(i)->text());
        return entries;
    }

    QTemporaryDir m_dir;
    // Members are initialised in declaration order, so m_dir already exists here; declaring m_path
    // above m_dir would call filePath on an unconstructed directory.
    QString m_path = m_dir.filePath(QStringLiteral("vtl.config"));
    CSqlSnippetManager m_manager;
    FakeUserInterface m_ui;
};

TEST_F(SnippetDialogsTest, SelectionShowsTheProductsTextAndItsPreview)
{
    const struct
    {
        const char* product;
        QStringList entries;
        const char* text;
        const char* preview;
    } cases[] = {
        {"Oracle", {"Zählen", "Zeit"}, "SELECT count(*) FROM $(.TableName) WHERE rownum < 2",
         "SELECT count(*) FROM ??? WHERE rownum < 2"},
        {"ACCESS", {"Zählen"}, "SELECT count(*) FROM $(.TableName)", "SELECT count(*) FROM ???"},
    };
    // Each case builds a fresh dialog; for a product without its own text, the one snippet offered
    // shows its default text.
    for (const auto& c : cases) {
        CSelectSqlSnippetDlg dialog(m_manager, QString::fromUtf8(c.product));
        EXPECT_EQ(Entries(dialog.GetList()), c.entries);
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("productLabel"))->text(),
                  QStringLiteral("Verfügbare SQL-Snippets für '%1':").arg(QString::fromUtf8(c.product)));
        EXPECT_EQ(dialog.GetTextEdit()->toPlainText(), QString::fromUtf8(c.text));
        EXPECT_EQ(dialog.GetPreview()->toPlainText(), QString::fromUtf8(c.preview));
        // GetText is checked after accept and must equal the raw text with the macro still in it,
        // not the preview.
        dialog.accept();
        EXPECT_EQ(dialog.GetText(), QString::fromUtf8(c.text)) << "unexpanded";
    }
}

TEST_F(SnippetDialogsTest, TheNameChosenLastIsChosenAgain)
{
    {
        CSelectSqlSnippetDlg dialog(m_manager, QStringLiteral("Oracle"));
        // Row 1 is the second snippet; even a rejected dialog records it as last chosen, as the
        // next dialog shows.
        dialog.GetList()->setCurrentRow(1);
        dialog.reject();
    }
    CSelectSqlSnippetDlg again(m_manager, QStringLiteral("Oracle"));
    EXPECT_EQ(again.GetList()->currentItem()->text(), QStringLiteral("Zeit"));
    // Not offered for ACCESS: the first entry instead.
    CSelectSqlSnippetDlg access(m_manager, QStringLiteral("ACCESS"));
    EXPECT_EQ(access.GetList()->currentItem()->text(), QStringLiteral("Zählen"));
}

TEST_F(SnippetDialogsTest, ImportMergesByNameAndRefusesWhatIsNoConfiguration)
{
    CSqlSnippetDlg dialog(m_manager, {});
    const QString other = m_dir.filePath(QStringLiteral("andere.config"));
    Write(other, "<vtl.config><snippets><sqlsnippet name=\"Zeit\"><sql>SELECT now()</sql></sqlsnippet>"
                 "<sqlsnippet name=\"Neu\"><sql>SELECT 3</sql></sqlsnippet></snippets></vtl.config>");
    ASSERT_TRUE(dialog.Import(other));
    // The imported snippet with an existing name merges into it instead of adding a row; only the
    // new name is appended, so three entries remain.
    EXPECT_EQ(Entries(dialog.GetList()), QStringList({"Zählen", "Zeit", "Neu"}));
    EXPECT_EQ(m_ui.messages, QStringList{QStringLiteral("Der Import wurde erfolgreich abgeschlossen.")});
    // Import writes the configuration at once: the file on disk holds the imported text without a
    // separate save.
    EXPECT_TRUE(Read(m_path).contains("<sql>SELECT now()</sql>"));

    m_ui.messages.clear();
    // Snapshot of the file, so the failed import can be shown to leave it byte-for-byte unchanged.
    const QByteArray before = Read(m_path);
    const QString broken = m_dir.filePath(QStringLiteral("kaputt.config"));
    Write(broken, "keine XML-Datei");
    EXPECT_FALSE(dialog.Import(broken));
    ASSERT_EQ(m_ui.messages.size(), 1);
    EXPECT_TRUE(m_ui.messages.first().startsWith(QStringLiteral("Die Datei '%1' ist keine Konfigurationsdatei (").arg(broken)))
        << m_ui.messages.first().toStdString();
    EXPECT_EQ(Read(m_path), before);
    // Still three snippets: the refused file added nothing to the manager either.
    EXPECT_EQ(m_manager.GetCount(), 3);
}

TEST_F(SnippetDialogsTest, ReloadReadsTheFileAgain)
{
    CSqlSnippetDlg dialog(m_manager, {});
    // Overwrites the file behind the manager; Reload must replace the list, not merge into it, so
    // both original snippets disappear.
    Write(m_path, "<vtl.config><snippets><sqlsnippet name=\"Nur noch einer\"><sql>1</sql></sqlsnippet></snippets></vtl.config>");
    EXPECT_TRUE(dialog.Reload());
    EXPECT_EQ(Entries(dialog.GetList()), QStringList({"Nur noch einer"}));
    EXPECT_EQ(m_ui.messages, QStringList{QStringLiteral("Die Daten wurden erfolgreich eingelesen.")});
}

}
