/*
 * Tests how CZFileName splits a path into folder, name and extension, and how CZPathName settles
 * on a folder. The picker tests install a FakePicker through SetPathPicker; it records what
 * SelectPath and SelectFile offered it and gives a canned answer. An empty answer counts as
 * cancelling the dialog.
 */
#include "config/PathName.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PathNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The "Daten" subfolder exists for every test, so the cases can tell a folder that exists
        // from one that does not.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Daten")));
        m_folder = m_dir.filePath(QStringLiteral("Daten"));
    }
    QTemporaryDir m_dir;
    QString m_folder;
};

TEST_F(PathNames, FileNameSplitsIntoFolderNameAndExtension)
{
    struct Case {
        QString text;
        QString path;
        QString name;
        QString ext;
        QString full;
    };
    // A name without a folder resolves against the current directory.
    const QString cwd = QDir::currentPath();
    const Case cases[] = {
        {m_folder + "/Export.csv", m_folder, "Export", ".csv", m_folder + "/Export.csv"},
        {m_folder + "/README", m_folder, "README", "", m_folder + "/README"},
        {m_folder + "/archiv.tar.gz", m_folder, "archiv.tar", ".gz", m_folder + "/archiv.tar.gz"},
        {m_folder + "/.profil", m_folder, ".profil", "", m_folder + "/.profil"},
        {"Export.csv", cwd, "Export", ".csv", cwd + "/Export.csv"},
        {"/Export.csv", "/", "Export", ".csv", "/Export.csv"},
    };
    for (const Case& c : cases) {
        const CZFileName file(c.text);
        EXPECT_EQ(file.GetPathName(), c.path) << c.text.toStdString();
        EXPECT_EQ(file.GetFileName(), c.name) << c.text.toStdString();
        EXPECT_EQ(file.GetFileExt(), c.ext) << c.text.toStdString();
        EXPECT_EQ(file.GetPathFileNameExt(), c.full) << c.text.toStdString();
    }
}

TEST_F(PathNames, PrefixPostfixAndExistence)
{
    CZFileName file(m_folder + "/Export.csv");
    // The file has not been created yet, so it does not exist.
    EXPECT_FALSE(file.IsExisting());
    // The postfix goes between name and extension and the prefix goes before the name, giving
    // "2024_Export_alt.csv".
    file.Postfix(QStringLiteral("_alt"));
    file.Prefix(QStringLiteral("2024_"));
    EXPECT_EQ(file.GetFileNameExt(), QStringLiteral("2024_Export_alt.csv"));
    QFile touch(file.GetPathFileNameExt());
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    EXPECT_TRUE(file.IsExisting());
}

TEST_F(PathNames, FolderTakesAnExistingFolderOrDropsTheLastComponent)
{
    EXPECT_EQ(CZPathName(m_folder).GetPathName(), m_folder);
    EXPECT_EQ(CZPathName(m_folder + "/").GetPathName(), m_folder);
    // A path that does not exist loses only its last component: "fehlt" is kept although it does
    // not exist either. An empty path gives the current directory.
    EXPECT_EQ(CZPathName(m_folder + "/fehlt/auch").GetPathName(), m_folder + "/fehlt");
    EXPECT_EQ(CZPathName(QString()).GetPathName(), QDir::currentPath());
    CZPathName path(m_folder);
    EXPECT_TRUE(path.IsExisting());
    // An empty path is refused, while a folder that does not exist is taken as given.
    EXPECT_FALSE(path.SetPath(QString()));
    EXPECT_TRUE(path.SetPath(m_folder + "/fehlt"));
    EXPECT_EQ(path.GetPathName(), m_folder + "/fehlt");
    EXPECT_FALSE(path.IsExisting());
    // FolderLocalAppData resolves to ".config" in the home folder; an unknown id such as 9999 is
    // refused.
    EXPECT_TRUE(path.SetSystemPath(CZPathName::FolderLocalAppData));
    EXPECT_EQ(path.GetPathName(), QDir::homePath() + QStringLiteral("/.config"));
    EXPECT_FALSE(path.SetSystemPath(9999));
}

class FakePicker : public CZPathPicker
{
public:
    bool PickFolder(QObject*, const QString& title, QString& path) override
    {
        seenDefault = CZPathName::DEFAULT_PATH;
        seenTitle = title;
        if (answer.isEmpty())
            return false;
        path = answer;
        return true;
    }
    bool PickFile(QObject*, bool, const QString&, const QString&, const QString& folder, QString& fileName, int,
                  const QString&) override
    {
        // SelectFile passes its current folder as the folder argument.
        seenDefault = folder;
        fileName = answer;
        return !answer.isEmpty();
    }
    QString answer;
    QString seenDefault;
    QString seenTitle;
};

TEST_F(PathNames, PickersAreWhatTheDesktopInstalls)
{
    CZPathName path(m_folder);
    // With no picker installed, selecting fails.
    EXPECT_FALSE(path.SelectPath(nullptr, QStringLiteral("Ordner")));  // no desktop, no picker

    FakePicker picker;
    // The picker is process-wide; it is removed at the end so later tests start with none.
    SetPathPicker(&picker);
    // An empty answer cancels and leaves the path unchanged.
    EXPECT_FALSE(path.SelectPath(nullptr, QStringLiteral("Ordner")));  // cancelled
    EXPECT_EQ(path.GetPathName(), m_folder);
    EXPECT_EQ(picker.seenDefault, m_folder);
    EXPECT_EQ(CZPathName::DEFAULT_PATH, QString());
    picker.answer = m_dir.path();
    EXPECT_TRUE(path.SelectPath(nullptr, QStringLiteral("Ordner")));
    EXPECT_EQ(path.GetPathName(), m_dir.path());

    CZFileName file(m_folder + "/a.txt");
    picker.answer = m_dir.path() + "/b.csv";
    // The chosen file's folder and name both replace the ones the CZFileName held before.
    EXPECT_TRUE(file.SelectFile(nullptr, true, QString(), QStringLiteral("csv"), QString(), 0,
                                QStringLiteral("CSV (*.csv)|*.csv||")));
    EXPECT_EQ(picker.seenDefault, m_folder);
    EXPECT_EQ(file.GetFileNameExt(), QStringLiteral("b.csv"));
    EXPECT_EQ(file.GetPathName(), m_dir.path());
    SetPathPicker(nullptr);
}

}
