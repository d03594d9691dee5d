#include "ConfigFixture.h"

#include "config/VtlConfig.h"
#include "engine/Makros.h"

#include <QDir>
#include <QRegularExpression>

namespace {

using vtltest::ConfigFixture;

class VtlConfig : public ConfigFixture
{
protected:
    // Writes one section with a child through a writable instance and saves.
    bool saveSection(const QString& section, const QString& child, const QString& attribute = QString())
    {
        CVtlConfig config(path(), false);
        if (!config.Open())
            return false;
        CXml node = config.GetNode(section, true);
        node.RemoveChildren();
        CXml item = node.AppendChild(child);
        if (!attribute.isEmpty())
            item.SetAttribute(QStringLiteral("value"), attribute);
        config.SetModified(true);
        return config.Close();
    }
};

TEST_F(VtlConfig, FirstSaveWritesDeclarationStampsAndSectionsInOrderOfAppearance)
{
    {
        CVtlConfig reader(path(), true);
        EXPECT_FALSE(reader.Open());
    }
    EXPECT_FALSE(QFile::exists(path()));

    ASSERT_TRUE(saveSection(QStringLiteral("options"), QStringLiteral("grid")));
    ASSERT_TRUE(saveSection(QStringLiteral("plugins"), QStringLiteral("plugin")));
    ASSERT_TRUE(saveSection(QStringLiteral("options"), QStringLiteral("editor")));

    const QString text = QString::fromUtf8(read(path()));
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 9) << text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const QString stamp = QStringLiteral("\\d{2}\\.\\d{2}\\.\\d{4} \\d{2}:\\d{2}:\\d{2}");
    const QRegularExpression root(QStringLiteral("^<vtl\\.config created=\"%1\" createdby=\"[^\"]+\" "
                                                 "modified=\"%1\" modifiedby=\"[^\"]+\">$")
                                      .arg(stamp));
    EXPECT_TRUE(root.match(lines[1]).hasMatch()) << lines[1].toStdString();
    // One element per line, indented by depth; "options" stays first although it was saved last.
    EXPECT_EQ(lines[2], QStringLiteral("  <options>"));
    EXPECT_EQ(lines[3], QStringLiteral("    <editor />"));
    EXPECT_EQ(lines[4], QStringLiteral("  </options>"));
    EXPECT_EQ(lines[5], QStringLiteral("  <plugins>"));
    EXPECT_EQ(lines[6], QStringLiteral("    <plugin />"));
    EXPECT_EQ(lines[8], QStringLiteral("</vtl.config>"));
}

TEST_F(VtlConfig, SavingAgainKeepsCreationStampsAndDoesNotGrowWhiteSpace)
{
    ASSERT_TRUE(saveSection(QStringLiteral("options"), QStringLiteral("grid")));
    const QByteArray before = read(path());

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(saveSection(QStringLiteral("options"), QStringLiteral("grid")));
    const QByteArray after = read(path());
    EXPECT_EQ(after.size(), before.size());
    const QRegularExpression stamps(QStringLiteral("created=\"([^\"]*)\" createdby=\"([^\"]*)\""));
    EXPECT_EQ(stamps.match(QString::fromUtf8(after)).captured(0), stamps.match(QString::fromUtf8(before)).captured(0));
}

TEST_F(VtlConfig, ReadOnlyInstanceNeverBecomesModifiedNorWrites)
{
    ASSERT_TRUE(saveSection(QStringLiteral("options"), QStringLiteral("grid")));
    const QByteArray before = read(path());

    CVtlConfig config(path(), true);
    ASSERT_TRUE(config.Open());
    config.SetModified(true);
    EXPECT_FALSE(config.IsModified());
    // A missing section reads as an empty list and exists only in memory.
    const CXmlList children = config.GetChildren(QStringLiteral("snippets"));
    EXPECT_FALSE(children.IsNull());
    EXPECT_EQ(children.GetLength(), 0);
    config.GetNode(QStringLiteral("options"), false).AppendChild(QStringLiteral("extra"));
    EXPECT_TRUE(config.Close());
    EXPECT_EQ(read(path()), before);

    CVtlConfig closed(path(), true);
    EXPECT_TRUE(closed.GetNode(QStringLiteral("options"), true).IsNull());
    EXPECT_TRUE(closed.GetChildren(QStringLiteral("options")).IsNull());
}

TEST_F(VtlConfig, FindFollowsTheExactPathAndCreatesOnlyBelowAnExistingSection)
{
    CVtlConfig empty(path(), false);
    ASSERT_TRUE(empty.Open());
    EXPECT_TRUE(empty.Find(QStringLiteral("systems;dbms"), true).IsNull());
    EXPECT_EQ(empty.GetNode(QStringLiteral("systems"), false).IsNull(), true);

    empty.GetNode(QStringLiteral("options"), true);
    EXPECT_TRUE(empty.Find(QStringLiteral("systems;dbms"), false).IsNull());
    CXml dbms = empty.Find(QStringLiteral("systems;dbms"), true);
    ASSERT_FALSE(dbms.IsNull());
    EXPECT_EQ(dbms.GetName(), QStringLiteral("dbms"));
    EXPECT_EQ(empty.Find(QStringLiteral("systems;dbms"), false), dbms);

    // Names are compared exactly: a spelling that differs in case is another element.
    EXPECT_TRUE(empty.Find(QStringLiteral("Systems;dbms"), false).IsNull());
    CXml second = empty.Find(QStringLiteral("Systems;dbms"), true);
    ASSERT_FALSE(second.IsNull());
    EXPECT_NE(second, dbms);
    EXPECT_TRUE(empty.Find(QString(), true).IsNull());
    EXPECT_TRUE(empty.Find(QStringLiteral("systems;;dbms"), true).IsNull());
}

TEST_F(VtlConfig, ElementNamesThatXmlCannotCarryAreRefused)
{
    CVtlConfig config(path(), false);
    ASSERT_TRUE(config.Open());
    for (const char* name : {"", "two words", "1st", "a<b", "x\"y"})
        EXPECT_TRUE(config.GetNode(QString::fromUtf8(name), true).IsNull()) << name;
    CXml node = config.GetNode(QStringLiteral("options"), true);
    node.SetAttribute(QStringLiteral("bad name"), QStringLiteral("x"));
    EXPECT_TRUE(node.GetAttributeNames().isEmpty());
    ASSERT_TRUE(config.Close());
    CVtlConfig again(path(), true);
    EXPECT_TRUE(again.Open());
}

TEST_F(VtlConfig, ValueConventionsOfTheFile)
{
    write(path(), "<vtl.config><options><v f1=\"1\" f0=\"0\" fx=\"yes\" fe=\"\" n1=\"42\" n2=\"  -7abc\" "
                  "n3=\"abc\" n4=\"\" n5=\"+12\" n6=\"99999999999999\" c1=\"4294967295\" c2=\"16763080\"/>"
                  "</options></vtl.config>");
    CVtlConfig config(path(), true);
    ASSERT_TRUE(config.Open());
    const CXml v = config.GetNode(QStringLiteral("options"), false).GetChild(QStringLiteral("v"));
    struct FlagCase {
        const char* key;
        bool defaultValue;
        bool expected;
    } flags[] = {{"f1", false, true}, {"f0", true, false}, {"fx", true, true}, {"fx", false, false},
                 {"fe", true, true}, {"missing", false, false}};
    for (const FlagCase& c : flags)
        EXPECT_EQ(v.GetAttributeFlag(QLatin1String(c.key), c.defaultValue), c.expected) << c.key;
    struct IntCase {
        const char* key;
        int expected;
    } ints[] = {{"n1", 42}, {"n2", -7}, {"n3", 0}, {"n4", 5}, {"n5", 12}, {"n6", 2147483647}, {"missing", 5}};
    for (const IntCase& c : ints)
        EXPECT_EQ(v.GetAttributeInt(QLatin1String(c.key), 5), c.expected) << c.key;
    EXPECT_EQ(v.GetAttributeULong(QStringLiteral("c1"), 1), 4294967295UL);
    EXPECT_EQ(v.GetAttributeULong(QStringLiteral("c2"), 1), 16763080UL);
    EXPECT_EQ(v.GetAttributeULong(QStringLiteral("missing"), 7), 7UL);
}

TEST_F(VtlConfig, TextAndAttributesSurviveASaveUnchanged)
{
    const QString odd = QStringLiteral("  Zeile 1\nZeile\t2 <&>\"' äöü € 𝄞  ");
    {
        CVtlConfig config(path(), false);
        ASSERT_TRUE(config.Open());
        CXml node = config.GetNode(QStringLiteral("queries"), true).AppendChild(QStringLiteral("query"));
        node.SetAttribute(QStringLiteral("z"), odd);
        node.SetAttribute(QStringLiteral("a"), QStringLiteral("1"));
        node.SetText(odd);
        config.SetModified(true);
        ASSERT_TRUE(config.Close());
    }
    CVtlConfig config(path(), true);
    ASSERT_TRUE(config.Open());
    const CXml node = config.GetChildren(QStringLiteral("queries")).GetItem(0);
    EXPECT_EQ(node.GetAttribute(QStringLiteral("z")), odd);
    EXPECT_EQ(node.GetText(), odd);
    EXPECT_EQ(node.GetAttributeNames(), (QList<QString>{QStringLiteral("z"), QStringLiteral("a")}));
}

TEST_F(VtlConfig, ByteOrderMarkAndIndentedHandWrittenFileAreRead)
{
    write(path(), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<vtl.config>\r\n\t<options>\r\n"
                  "\t\t<option name=\"WorkingDir\">/data</option>\r\n\t</options>\r\n</vtl.config>\r\n");
    CVtlConfig config(path(), true);
    ASSERT_TRUE(config.Open());
    const CXmlList options = config.GetChildren(QStringLiteral("options"));
    ASSERT_EQ(options.GetLength(), 1);
    EXPECT_EQ(options.GetItem(0).GetText(), QStringLiteral("/data"));
    EXPECT_EQ(options.GetFirst(QStringLiteral("option")), options.GetItem(0));
}

TEST_F(VtlConfig, UnreadableFileIsKeptAsACopyAndReported)
{
    const QByteArray broken = "<vtl.config><options><grid MaxRows=\"5\"></options>";
    write(path(), broken);

    // Every reader falls back to its defaults; the user hears of it once.
    for (int i = 0; i < 3; ++i) {
        CVtlConfig reader(path(), true);
        EXPECT_FALSE(reader.Open());
    }
    EXPECT_EQ(read(path()), broken);
    ASSERT_EQ(m_console.reports.size(), 1);
    EXPECT_EQ(m_console.reports.first().GetKind(), int(CZReport::KindWarning));
    EXPECT_TRUE(m_console.reports.first().GetMessageText().contains(QStringLiteral("(End-Tag ohne passendes Start-Tag bei Byte")))
        << m_console.reports.first().GetMessageText().toStdString();

    // Opening for writing alone changes nothing on disk.
    {
        CVtlConfig writer(path(), false);
        ASSERT_TRUE(writer.Open());
    }
    EXPECT_EQ(read(path()), broken);
    EXPECT_EQ(m_console.reports.size(), 1);

    ASSERT_TRUE(saveSection(QStringLiteral("plugins"), QStringLiteral("plugin")));
    const QStringList copies = QDir(m_dir.path()).entryList({QStringLiteral("vtl.config.unlesbar-*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(read(m_dir.filePath(copies.first())), broken);
    ASSERT_EQ(m_console.reports.size(), 2);
    EXPECT_EQ(m_console.reports.last().GetKind(), int(CZReport::KindError));
    EXPECT_TRUE(m_console.reports.last().GetMessageText().contains(copies.first()));

    CVtlConfig fresh(path(), true);
    ASSERT_TRUE(fresh.Open());
    EXPECT_FALSE(fresh.GetNode(QStringLiteral("plugins"), false).IsNull());
}

// Written back indented, a tree 200,000 levels deep would take gigabytes: such a file is set
// aside like any unreadable one.
TEST_F(VtlConfig, AbsurdlyDeepFileIsSetAsideInsteadOfSaved)
{
    constexpr int kDepth = 200000;
    QByteArray deep = "<vtl.config>";
    deep += QByteArray("<a>").repeated(kDepth) + QByteArray("</a>").repeated(kDepth) + "</vtl.config>";
    write(path(), deep);
    CVtlConfig reader(path(), true);
    EXPECT_FALSE(reader.Open());
    ASSERT_EQ(m_console.reports.size(), 1);
    EXPECT_TRUE(m_console.reports.first().GetMessageText().contains(QStringLiteral("(mehr als 256 Ebenen tief verschachtelt)")))
        << m_console.reports.first().GetMessageText().toStdString();

    ASSERT_TRUE(saveSection(QStringLiteral("options"), QStringLiteral("grid")));
    const QStringList copies = QDir(m_dir.path()).entryList({QStringLiteral("vtl.config.unlesbar-*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(read(m_dir.filePath(copies.first())), deep);
    EXPECT_LT(read(path()).size(), 1000);

    // 256 levels below the root are still a configuration.
    write(path(), "<vtl.config>" + QByteArray("<a>").repeated(255) + QByteArray("</a>").repeated(255) + "</vtl.config>");
    CVtlConfig fine(path(), true);
    EXPECT_TRUE(fine.Open());
}

TEST_F(VtlConfig, FileOfAnotherRootIsNotTakenForAConfiguration)
{
    const QByteArray foreign = "<settings><options/></settings>";
    write(path(), foreign);
    CVtlConfig reader(path(), true);
    EXPECT_FALSE(reader.Open());
    ASSERT_TRUE(saveSection(QStringLiteral("options"), QStringLiteral("grid")));
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("vtl.config.unlesbar-*")}, QDir::Files).size(), 1);
}

TEST_F(VtlConfig, EmptyFileCountsAsMissing)
{
    write(path(), " \n");
    ASSERT_TRUE(saveSection(QStringLiteral("options"), QStringLiteral("grid")));
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("vtl.config.unlesbar-*")}, QDir::Files).isEmpty());
    EXPECT_TRUE(m_console.reports.isEmpty()) << m_console.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(VtlConfig, CopiesShareOneTreeAndHandlesOutliveTheDocument)
{
    CXml kept;
    {
        CVtlConfig config(path(), false);
        ASSERT_TRUE(config.Open());
        CVtlConfig copy(config);
        copy.GetNode(QStringLiteral("options"), true);
        EXPECT_FALSE(config.GetNode(QStringLiteral("options"), false).IsNull());
        kept = config.GetNode(QStringLiteral("options"), false);
        EXPECT_TRUE(config.IsModified());
    }
    EXPECT_EQ(kept.GetName(), QStringLiteral("options"));
    EXPECT_FALSE(QFile::exists(path()));  // the destructor never saves
}

TEST_F(VtlConfig, DefaultFileFollowsTheConfigurationFolderMacro)
{
    LE::MAKROS::DeleteMakro(QStringLiteral(".ConfigDir"));
    EXPECT_EQ(CVtlConfig().GetPath(), QDir::homePath() + QStringLiteral("/.config/VTL/vtl.config"));
    LE::MAKROS::DeclareMakro(QStringLiteral(".ConfigDir"), m_dir.path());
    EXPECT_EQ(CVtlConfig().GetPath(), path());
    LE::MAKROS::DeleteMakro(QStringLiteral(".ConfigDir"));
}

}
