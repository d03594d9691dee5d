/*
 * Checks the shared dialogs without running their modal loops: they are built, shown if needed,
 * changed directly, closed with accept() or reject(), and their results are read afterwards. The
 * checks cover the string list dialog's sorting and preset, the macro dialog's listing and
 * refresh, the geometry of the header band over the body, and how the expanding dialog folds and
 * unfolds. The macro test declares a global macro and deletes it again.
 */
#include "engine/Makros.h"
#include "support/TestEnvironment.h"
#include "ui/Dialog.h"
#include "ui/MakroDlg.h"
#include "ui/StringArrayDlg.h"

#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QListWidget>
#include <QTreeWidget>

namespace {

TEST(StringArrayDlgTest, ShowsSortedAndPresetsByPrefix)
{
    const QStringList products{QStringLiteral("Oracle"), QStringLiteral("ACCESS"), QStringLiteral("EXCEL"),
                               QStringLiteral("Microsoft SQL Server")};
    // The empty third argument gives the default title seen below.
    CZStringArrayDlg dialog(products, QStringLiteral("micro"), QString());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wählen Sie einen Eintrag aus:"));
    // The list comes out sorted ("ACCESS" before "Oracle"). The preset "micro" selects "Microsoft
    // SQL Server" by prefix, regardless of case.
    ASSERT_EQ(dialog.List()->count(), 4);
    EXPECT_EQ(dialog.List()->item(0)->text(), QStringLiteral("ACCESS"));
    EXPECT_EQ(dialog.List()->item(3)->text(), QStringLiteral("Oracle"));
    EXPECT_EQ(dialog.List()->currentItem()->text(), QStringLiteral("Microsoft SQL Server"));
    dialog.accept();
    EXPECT_EQ(dialog.GetSelectedEntry(), QStringLiteral("Microsoft SQL Server"));
}

TEST(StringArrayDlgTest, CancelKeepsThePresetAndOkWithoutSelectionGivesEmpty)
{
    const QStringList list{QStringLiteral("b"), QStringLiteral("a")};
    // The preset "zz" matches no entry, so nothing is current.
    CZStringArrayDlg cancelled(list, QStringLiteral("zz"), QStringLiteral("Produkt"));
    EXPECT_EQ(cancelled.windowTitle(), QStringLiteral("Produkt"));
    EXPECT_EQ(cancelled.List()->currentItem(), nullptr);
    cancelled.reject();
    // A cancel returns the preset. An OK without a selection returns empty text.
    EXPECT_EQ(cancelled.GetSelectedEntry(), QStringLiteral("zz"));
    CZStringArrayDlg empty(list, QStringLiteral("zz"), QString());
    empty.accept();
    EXPECT_EQ(empty.GetSelectedEntry(), QString());
}

TEST(MakroDlgTest, ListsMacrosAndReturnsTheSelectedKey)
{
    LE::MAKROS::DeclareMakro(QStringLiteral(".TableName"), QStringLiteral("kunden"));
    CZMakroDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Makros"));
    EXPECT_EQ(dialog.List()->headerItem()->text(0), QStringLiteral("Makro"));
    EXPECT_EQ(dialog.List()->headerItem()->text(1), QStringLiteral("Wert"));
    // Rows show the key in "$(name)" form in column 0 and the value in column 1.
    const auto found = dialog.List()->findItems(QStringLiteral("$(.TableName)"), Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first()->text(1), QStringLiteral("kunden"));

    // "Aktualisieren" shows what changed meanwhile.
    LE::MAKROS::SetMakroValue(QStringLiteral(".TableName"), QStringLiteral("orders"));
    dialog.Refresh();
    const auto again = dialog.List()->findItems(QStringLiteral("$(.TableName)"), Qt::MatchExactly, 0);
    // The refresh is expected to leave one row for the key, updated in place of the old one.
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.first()->text(1), QStringLiteral("orders"));
    again.first()->setSelected(true);
    dialog.accept();
    EXPECT_EQ(dialog.GetSelectedKey(), QStringLiteral("$(.TableName)"));
    LE::MAKROS::DeleteMakro(QStringLiteral(".TableName"));
}

TEST(DialogTest, HeaderBandIsAtLeastSixtyHighAndSitsAboveTheBody)
{
    CZDialog dialog(QIcon(), QStringLiteral("Titel"), QStringLiteral("Zeile eins\nZeile zwei"));
    dialog.resize(400, 300);
    // Shown so that the layout has given header and body their geometry.
    dialog.show();
    ASSERT_TRUE(dialog.HasHeader());
    EXPECT_GE(dialog.Header()->height(), 60);
    EXPECT_GE(dialog.Body()->geometry().top(), dialog.Header()->geometry().bottom());
    QLabel label;
    // SetHeader styles the given label bold and puts the text on it.
    dialog.SetHeader(&label, QStringLiteral("Meldung"));
    EXPECT_TRUE(label.font().bold());
    EXPECT_EQ(label.text(), QStringLiteral("Meldung"));
    CZDialog plain;
    EXPECT_FALSE(plain.HasHeader());
}

// A description longer than two lines makes the band as high as its wrapped text, at any width.
TEST(DialogTest, HeaderBandHoldsALongDescriptionWhole)
{
    const QString text = QStringLiteral("Jeder ODBC-Treiber muss mindestens die Core-Stufe der Schnittstelle erfüllen. "
                                        "Da die Core-Stufe alles bietet, was die meisten allgemeinen, interoperablen "
                                        "Anwendungen brauchen, arbeitet der Treiber mit solchen Anwendungen zusammen.");
    // Two widths give different wrapping, so the band height is checked against wrapped text
    // rather than a fixed size.
    for (const int width : {360, 640}) {
        CZDialog dialog(QIcon(), QStringLiteral("Titel"), text);
        dialog.resize(width, 300);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        CDialogHeader* header = dialog.Header();
        const int iconSize = header->style()->pixelMetric(QStyle::PM_LargeIconSize);
        // The width left for the description: header width less 1, the outer margin, the title
        // indent plus margin plus large icon, and the description indent.
        const int textWidth = header->width() - 1 - CDialogHeader::Margin
                              - (CDialogHeader::TitleIndent + CDialogHeader::Margin + iconSize) - CDialogHeader::DescriptionIndent;
        QFont font = header->font();
        // The check measures the text in a 13-pixel font.
        font.setPixelSize(13);
        const int needed = QFontMetrics(font).boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, text).height();
        EXPECT_GT(needed, 2 * QFontMetrics(font).height()) << "the text must be longer than two lines at " << width;
        // The band must hold the wrapped text plus at least one more line.
        EXPECT_GE(header->height(), needed + QFontMetrics(font).height()) << width;
        EXPECT_GE(dialog.Body()->geometry().top(), header->geometry().bottom());
    }
}

}

#include "ui/ExpandingDialog.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

class Folding : public CExpandingDialog
{
public:
    // `keep` is passed through. With false the toggle is expected to turn disabled once unfolded.
    Folding(bool keep) : CExpandingDialog(nullptr, QStringLiteral("Mehr >>"), QStringLiteral("<< Weniger"), keep) {}
    bool refuse = false;
    QList<bool> told;

protected:
    // When `refuse` is set, the toggle changes nothing, and OnExpanded is then not called.
    bool OnExpanding(bool) override { return !refuse; }
    void OnExpanded(bool expand) override { told.append(expand); }
};

TEST(ExpandingDialogTest, OpensFoldedAndTogglesUnlessRefused)
{
    Folding dialog(true);
    auto* marker = new QWidget(dialog.Body());
    auto* toggle = new QPushButton(marker);
    auto* extra = new QWidget(dialog.Body());
    auto* layout = new QVBoxLayout(dialog.Body());
    layout->addWidget(marker);
    layout->addWidget(extra);
    // `extra` is the part that shows only while unfolded. `toggle` carries the two captions.
    dialog.SetParts(marker, extra, toggle);
    dialog.show();
    EXPECT_FALSE(dialog.IsExpanded());
    EXPECT_FALSE(extra->isVisible());
    EXPECT_EQ(toggle->text(), QStringLiteral("Mehr >>"));
    toggle->click();
    EXPECT_TRUE(dialog.IsExpanded());
    EXPECT_TRUE(extra->isVisible());
    EXPECT_EQ(toggle->text(), QStringLiteral("<< Weniger"));
    dialog.refuse = true;
    toggle->click();
    EXPECT_TRUE(dialog.IsExpanded());
    // The first `false` comes from the fold on opening and `true` from the first click. The
    // refused click adds nothing.
    EXPECT_EQ(dialog.told, (QList<bool>{false, true}));

    Folding once(false);
    auto* onceToggle = new QPushButton(once.Body());
    auto* onceExtra = new QWidget(once.Body());
    // The toggle doubles as the always-visible part.
    once.SetParts(onceToggle, onceExtra, onceToggle);
    once.Expand(true);
    EXPECT_FALSE(onceToggle->isEnabled()) << "the toggle goes dark once unfolded";
}

}
