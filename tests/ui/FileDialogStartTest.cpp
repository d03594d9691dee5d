// Where the program's file dialogs open: never in the hidden configuration folder, and after a
// choice in the folder the user went to.
#include "config/StartFolder.h"
#include "engine/Makros.h"
#include "ui/QtPathPicker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary root holding a hidden `.config/VTL` folder and three ordinary
// folders. The remembered start folder is cleared before and after the test, and both folder
// macros are deleted afterwards. Forget is called on the class rather than on an object, so what
// Remember stores outlives any one test and would otherwise leak into the next.
class FileDialogStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If QTemporaryDir could not create its folder, every path built by Path below would point
        // nowhere.
        ASSERT_TRUE(root.isValid());
        // mkpath creates the missing parents too, so `.config` itself exists; the "both hidden"
        // case below uses it as the media folder.
        for (const char* name : {".config/VTL", "Dokumente", "Arbeit", "Export"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(name)));
        CZStartFolder::Forget();
    }
    void TearDown() override
    {
        CZStartFolder::Forget();
        LE::MAKROS::DeleteMakro(QStringLiteral(".WorkingDir"));
        LE::MAKROS::DeleteMakro(QStringLiteral(".MediaDir"));
    }
    QString Path(const char* name) const { return root.filePath(QString::fromLatin1(name)); }
    // Declares both folder macros from names under the root; a null name declares an empty string.
    // Deleting first means each case sees only the values it declares, not ones an earlier call
    // left behind.
    void Declare(const char* working, const char* media)
    {
        LE::MAKROS::DeleteMakro(QStringLiteral(".WorkingDir"));
        LE::MAKROS::DeleteMakro(QStringLiteral(".MediaDir"));
        LE::MAKROS::DeclareMakro(QStringLiteral(".WorkingDir"), working ? Path(working) : QString());
        LE::MAKROS::DeclareMakro(QStringLiteral(".MediaDir"), media ? Path(media) : QString());
    }

    QTemporaryDir root;
};

// The priority rule, traced case by case. A hidden or missing working folder ("fehlt" is never
// created) falls back to the media folder. If both are hidden, the dialog opens in the home
// folder. A remembered file's folder beats both macros. A folder named by the caller beats the
// remembered one, and only the caller may name a hidden folder. `last` and `requested` name files
// that need not exist; only their folder counts.
TEST_F(FileDialogStart, FolderRules)
{
    const struct {
        const char* name;
        const char* working;
        const char* media;
        const char* requested;
        const char* last;
        QString expected;
    } cases[] = {
        {"working folder", "Arbeit", "Dokumente", nullptr, nullptr, Path("Arbeit")},
        {"hidden working folder gives way", ".config/VTL", "Dokumente", nullptr, nullptr, Path("Dokumente")},
        {"missing working folder gives way", "fehlt", "Dokumente", nullptr, nullptr, Path("Dokumente")},
        {"both hidden: home", ".config/VTL", ".config", nullptr, nullptr, QDir::homePath()},
        {"the last folder comes first", "Arbeit", "Dokumente", nullptr, "Export/a.csv", Path("Export")},
        {"the caller's file names its folder", "Arbeit", "Dokumente", "Export/neu.sql", "Arbeit/x.sql", Path("Export")},
        {"the caller may name a hidden one", "Arbeit", "Dokumente", ".config/VTL", nullptr, Path(".config/VTL")},
    };
    for (const auto& c : cases) {
        // Case 6 remembers `Arbeit/x.sql`; without this Forget, that folder would still be
        // remembered in case 7.
        CZStartFolder::Forget();
        Declare(c.working, c.media);
        if (c.last)
            CZStartFolder::Remember(Path(c.last));
        EXPECT_EQ(CZStartFolder::For(c.requested ? Path(c.requested) : QString()), c.expected) << c.name;
    }
}

// The desktop's picker opens where the rule says and remembers where the user chose a file.
TEST_F(FileDialogStart, ThePickerStartsThereAndRemembersTheChoice)
{
    // The working folder is hidden, so the first dialog has to fall back to Dokumente.
    Declare(".config/VTL", "Dokumente");
    CZQtPathPicker picker;
    QStringList shown;
    // PickFile blocks in the modal dialog's event loop, so the answer must be queued before the
    // call. The zero-delay timer fires inside that loop. It records the folder the dialog opened
    // in, selects the file and accepts.
    auto chooseIn = [&](const QString& file) {
        QTimer::singleShot(0, [&shown, file] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown.append(dialog->directory().absolutePath());
            dialog->selectFile(file);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    QString chosen;
    chooseIn(Path("Export/daten.sql"));
    ASSERT_TRUE(picker.PickFile(nullptr, false, QStringLiteral("Speichern unter"), QStringLiteral("sql"), QString(),
                                chosen, 0, QStringLiteral("SQL Skript (*.sql)|*.sql||")));
    EXPECT_EQ(chosen, Path("Export/daten.sql"));
    chosen.clear();
    chooseIn(Path("Export/zwei.sql"));
    ASSERT_TRUE(picker.PickFile(nullptr, false, QStringLiteral("Speichern unter"), QStringLiteral("sql"), QString(),
                                chosen, 0, QStringLiteral("SQL Skript (*.sql)|*.sql||")));
    // The second dialog opens in Export because the first choice, `Export/daten.sql`, was
    // remembered. It does not open in Dokumente, where the rule alone would put it.
    EXPECT_EQ(shown, (QStringList{Path("Dokumente"), Path("Export")}));
}

}
