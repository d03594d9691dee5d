/*
 * Exercises the snippet manager on its own: loading a configuration file, choosing texts per
 * product, merging imports by name, refusing files that are no configuration, and saving while
 * keeping XML it did not understand. Each test writes its files into a fresh temporary folder.
 * SetUp points the manager at vtl.config there before any file exists, so Load reads whatever the
 * test wrote first. Names flattens snippet lists to their names, so order and duplicates show in a
 * single comparison.
 */
#include "settings/SqlSnippetManager.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SqlSnippetManagerTest : public ::testing::Test
{
protected:
    QString Write(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // EXPECT rather than ASSERT because the helper returns a value; a failed open is recorded
        // and the path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    QByteArray Read() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QStringList Names(const QList<const CSqlSnippet*>& snippets)
    {
        QStringList names;
        for (const CSqlSnippet* snippet : snippets)
            names.append(snippet->GetName());
        return names;
    }
    // Only sets the path; nothing is loaded here, which the no-file test relies on.
    void SetUp() override { m_manager.SetConfigFile(m_path); }

    QTemporaryDir m_dir;
    // Declared after m_dir, so the folder exists when its file path is built.
    QString m_path = m_dir.filePath(QStringLiteral("vtl.config"));
    CSqlSnippetManager m_manager;
};

TEST_F(SqlSnippetManagerTest, TextsAreChosenByProductWithTheDefaultAsFallback)
{
    Write(QStringLiteral("vtl.config"),
          "<vtl.config><snippets>"
          "<sqlsnippet name=\"Beide\"><sql>SELECT 1</sql><sql dbms=\"Oracle\">SELECT 1 FROM dual</sql></sqlsnippet>"
          "<sqlsnippet name=\"Nur Oracle\"><sql dbms=\"Oracle\">SELECT SYSDATE FROM dual</sql></sqlsnippet>"
          "<sqlsnippet><sql>ohne Namen</sql></sqlsnippet>"
          "<sqlsnippet name=\"Leer\"><sql></sql><sql dbms=\"ACCESS\"/></sqlsnippet>"
          "</snippets></vtl.config>");
    ASSERT_TRUE(m_manager.Load());
    EXPECT_EQ(Names(m_manager.GetAll()), QStringList({"Beide", "Nur Oracle", "", "Leer"}));
    // A snippet is offered when it has a non-empty text for that product or a default text; the
    // unnamed one has only a default and is offered for every product.
    EXPECT_EQ(Names(m_manager.GetSnippetsFor(QStringLiteral("Oracle"))), QStringList({"Beide", "Nur Oracle", ""}));
    EXPECT_EQ(Names(m_manager.GetSnippetsFor(QStringLiteral("ACCESS"))), QStringList({"Beide", ""}));
    // An empty product behaves like a product without texts of its own: only snippets with a
    // default text.
    EXPECT_EQ(Names(m_manager.GetSnippetsFor(QString())), QStringList({"Beide", ""}));
    const CSqlSnippet* both = m_manager.GetAt(m_manager.Find(QStringLiteral("Beide")));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->GetText(QStringLiteral("Oracle")), QStringLiteral("SELECT 1 FROM dual"));
    // No text for this product, so the default is returned.
    EXPECT_EQ(both->GetText(QStringLiteral("ACCESS")), QStringLiteral("SELECT 1"));
    // Find compares names case-sensitively and returns -1 when nothing matches.
    EXPECT_EQ(m_manager.Find(QStringLiteral("beide")), -1);

    // Loading again merges by name: nothing new.
    ASSERT_TRUE(m_manager.Load());
    // Still four: a second Load of the same file merges by name, and even the unnamed snippet is
    // matched rather than added again.
    EXPECT_EQ(m_manager.GetCount(), 4);
}

TEST_F(SqlSnippetManagerTest, ImportAddsToSnippetsOfTheSameName)
{
    Write(QStringLiteral("vtl.config"),
          "<vtl.config><snippets><sqlsnippet name=\"Zählen\"><sql>SELECT count(*) FROM t</sql>"
          "<sql dbms=\"Oracle\">alt</sql></sqlsnippet></snippets></vtl.config>");
    const QString other = Write(QStringLiteral("andere.config"),
                                "<vtl.config><snippets>"
                                "<sqlsnippet name=\"Zählen\"><sql dbms=\"Oracle\">neu</sql><sql dbms=\"EXCEL\">x</sql></sqlsnippet>"
                                "<sqlsnippet name=\"Jetzt\"><sql>SELECT now()</sql></sqlsnippet>"
                                "<fremd/></snippets></vtl.config>");
    ASSERT_TRUE(m_manager.Load());
    // Load with a path imports another file into the loaded set; Save then writes the merged
    // result to the configured file, not to the imported one.
    ASSERT_TRUE(m_manager.Load(other));
    ASSERT_TRUE(m_manager.Save());
    EXPECT_EQ(Names(m_manager.GetAll()), QStringList({"Zählen", "Jetzt"}));
    const CSqlSnippet* count = m_manager.GetAt(0);
    // Same-dbms texts are replaced by the imported ones and new dbms texts are added; the default
    // text, absent from the import, is kept.
    EXPECT_EQ(count->GetText(QStringLiteral("Oracle")), QStringLiteral("neu"));
    EXPECT_EQ(count->GetText(QStringLiteral("EXCEL")), QStringLiteral("x"));
    EXPECT_EQ(count->GetDefaultText(), QStringLiteral("SELECT count(*) FROM t"));
    // What the other file holds beyond snippets stays there.
    EXPECT_FALSE(Read().contains("fremd"));

    // A second manager reading the saved file proves the merge was written, including the text
    // only the import supplied.
    CSqlSnippetManager restarted;
    restarted.SetConfigFile(m_path);
    ASSERT_TRUE(restarted.Load());
    EXPECT_EQ(Names(restarted.GetAll()), QStringList({"Zählen", "Jetzt"}));
    EXPECT_EQ(restarted.GetAt(0)->GetText(QStringLiteral("EXCEL")), QStringLiteral("x"));
}

TEST_F(SqlSnippetManagerTest, AFileThatIsNoConfigurationIsRefusedAndChangesNothing)
{
    Write(QStringLiteral("vtl.config"), "<vtl.config><snippets><sqlsnippet name=\"A\"><sql>1</sql></sqlsnippet></snippets></vtl.config>");
    ASSERT_TRUE(m_manager.Load());
    const struct
    {
        const char* name;
        QByteArray content;
        const char* reason;
    } cases[] = {
        {"kaputt.config", "<vtl.config><snippets>", "End-Tag"},
        {"fremd.config", "<andere><snippets><sqlsnippet name=\"B\"><sql>2</sql></sqlsnippet></snippets></andere>",
         "Wurzelelement"},
        {"leer.config", "", "leer"},
    };
    for (const auto& c : cases) {
        const QString path = Write(QString::fromLatin1(c.name), c.content);
        // Each failed import reports exactly one problem and leaves the loaded list untouched; the
        // count stays at one across cases, so problems do not pile up from one Load to the next.
        EXPECT_FALSE(m_manager.Load(path)) << c.name;
        ASSERT_EQ(m_manager.GetProblems().size(), 1) << c.name;
        const QString problem = m_manager.GetProblems().first();
        EXPECT_TRUE(problem.startsWith(QStringLiteral("Die Datei '%1' ist keine Konfigurationsdatei").arg(path)))
            << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromLatin1(c.reason))) << problem.toStdString();
        EXPECT_EQ(Names(m_manager.GetAll()), QStringList({"A"}));
    }
    // A missing import file also fails and adds nothing.
    EXPECT_FALSE(m_manager.Load(m_dir.filePath(QStringLiteral("fehlt.config"))));
    EXPECT_EQ(m_manager.GetCount(), 1);
}

TEST_F(SqlSnippetManagerTest, SavingKeepsWhatLoadingDidNotUnderstand)
{
    Write(QStringLiteral("vtl.config"),
          "<vtl.config><snippets>"
          "<sqlsnippet name=\"A\"><sql>1</sql><kommentar>von Hand</kommentar></sqlsnippet>"
          "<gruppe name=\"G\"><sqlsnippet name=\"innen\"/></gruppe>"
          "</snippets></vtl.config>");
    ASSERT_TRUE(m_manager.Load());
    EXPECT_EQ(Names(m_manager.GetAll()), QStringList({"A"}));
    // Two problems: the unknown child of the snippet and the unknown group element; the snippet
    // nested in the group is not loaded.
    EXPECT_EQ(m_manager.GetProblems().size(), 2) << m_manager.GetProblems().join('\n').toStdString();

    // A reload reads the file again: nothing doubles.
    m_manager.Clear();
    ASSERT_TRUE(m_manager.Load());
    ASSERT_TRUE(m_manager.Save());
    ASSERT_TRUE(m_manager.Load());
    ASSERT_TRUE(m_manager.Save());
    const QByteArray saved = Read();
    EXPECT_EQ(saved.count("<kommentar>von Hand</kommentar>"), 1) << saved.constData();
    EXPECT_EQ(saved.count("<gruppe name=\"G\">"), 1) << saved.constData();
    EXPECT_TRUE(saved.contains("<sql>1</sql>"));
}

TEST_F(SqlSnippetManagerTest, NoFileMeansNoSnippetsAndSavingCreatesIt)
{
    // A missing configured file makes Load return false without recording a problem, so absence
    // can be told apart from a broken file.
    EXPECT_FALSE(m_manager.Load());
    EXPECT_TRUE(m_manager.GetProblems().isEmpty());
    EXPECT_EQ(m_manager.GetCount(), 0);
    // Saving with nothing loaded creates the file with an empty snippets section.
    ASSERT_TRUE(m_manager.Save());
    EXPECT_TRUE(Read().contains("<snippets"));
}

}
