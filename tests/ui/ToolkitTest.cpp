/*
 * Tests smaller toolkit pieces, each on its own. A user tool expands macros and starts its program
 * directly. A worker thread pauses, resumes and shuts down. Tree and list controls walk, select
 * and collect rows, and the status bar sets text and icons. A property sheet asks before dropping
 * changes, and an address has a text form. A main frame broadcasts to its dockable panes. A view
 * copies its window to the clipboard, times itself and titles help by its document. A child frame
 * can be created from its class name alone.
 */
#include "support/FakeUserInterface.h"
#include "engine/Makros.h"
#include "support/TestEnvironment.h"
#include "ui/ChildFrame.h"
#include "ui/Controls.h"
#include "ui/Document.h"
#include "ui/PropertyPage.h"
#include "ui/StatusBar.h"
#include "ui/Thread.h"
#include "ui/UserTool.h"
#include "ui/View.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

namespace {

// `$(.WorkingDir)` is expanded in both the arguments and the start folder. The quoted argument
// stays one file name containing a semicolon and a space.
TEST(UserToolTest, ExpandsMacrosAndStartsWithoutShell)
{
    QTemporaryDir dir;
    LE::MAKROS::DeclareMakro(QStringLiteral(".WorkingDir"), dir.path());
    CZUserTool tool;
    tool.m_command = QStringLiteral("/usr/bin/touch");
    // A shell would run the second command; started directly it is just a file name.
    tool.m_arguments = QStringLiteral("$(.WorkingDir)/made.txt \"$(.WorkingDir)/a;touch b\"");
    tool.m_initialDirectory = QStringLiteral("$(.WorkingDir)");
    ASSERT_TRUE(tool.Invoke());
    QElapsedTimer wait;
    wait.start();
    // The program runs on its own, so the test polls for up to 60 seconds. It waits for the second
    // file, which touch creates after the first in the same run.
    while (!QFile::exists(dir.path() + QStringLiteral("/a;touch b")) && wait.elapsed() < 60000)
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/made.txt")));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/a;touch b")));
    // If `b` existed, the text after the semicolon would have run as a second command.
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/b")));
    LE::MAKROS::DeleteMakro(QStringLiteral(".WorkingDir"));

    CZUserTool empty;
    // A tool with no command does not start.
    EXPECT_FALSE(empty.Invoke());
}

// The worker counts one step each time Wait returns Continue. The counter is atomic because the
// test reads it from another thread.
TEST(ThreadTest, PausesContinuesAndStops)
{
    std::atomic<int> steps{0};
    auto thread = CZThread::BeginThread(
        [&](CZThread& self, void*) {
            while (self.Wait() == CZThread::Continue)
                ++steps;
        },
        nullptr);
    ASSERT_NE(thread, nullptr);
    // Waiting for ten steps shows that the worker is running before it is paused.
    while (steps.load() < 10)
        QThread::msleep(1);
    thread->Pause();
    const int paused = steps.load();
    // At most the step that was under way when the pause came. A paused worker shows no state to
    // wait for, so it gets a moment to make steps it must not make; a busy machine can only hide
    // such steps, never fail a sound pause.
    QThread::msleep(50);
    EXPECT_LE(steps.load(), paused + 1);
    thread->Resume();
    // Ten more steps after Resume show that the worker really went on.
    while (steps.load() < paused + 10)
        QThread::msleep(1);
    // Stop wins also while paused.
    thread->Pause();
    thread->Shutdown();
    EXPECT_FALSE(thread->IsRunning());
}

// Items start collapsed. The depth-first walk goes db, Tables, kunden, Views, then null past the
// last item. Child lookup by name is case-sensitive.
TEST(TreeCtrlTest, WalksDepthFirstAndFindsChildrenCaseSensitively)
{
    CZTreeCtrl tree;
    auto* db = new QTreeWidgetItem(&tree, {QStringLiteral("db")});
    auto* tables = new QTreeWidgetItem(db, {QStringLiteral("Tables")});
    auto* kunden = new QTreeWidgetItem(tables, {QStringLiteral("kunden")});
    auto* views = new QTreeWidgetItem(db, {QStringLiteral("Views")});
    EXPECT_EQ(CZTreeCtrl::GetChildItemByName(db, QStringLiteral("Tables")), tables);
    EXPECT_EQ(CZTreeCtrl::GetChildItemByName(db, QStringLiteral("tables")), nullptr);
    EXPECT_EQ(tree._GetNextItem(db, false), tables);
    EXPECT_EQ(tree._GetNextItem(tables, false), kunden);
    EXPECT_EQ(tree._GetNextItem(kunden, false), views);
    EXPECT_EQ(tree._GetNextItem(views, false), nullptr);
    // Tables is collapsed: with onlyExpanded its children are skipped.
    EXPECT_EQ(tree._GetNextItem(tables, true), views);
    // Multi-selection lets the second call add to the selection instead of replacing the first.
    tree.setSelectionMode(QAbstractItemView::MultiSelection);
    tree._SelectItem(kunden, true);
    tree._SelectItem(views, true);
    EXPECT_EQ(tree._GetFirstSelectedItem(), kunden);
    EXPECT_EQ(tree._GetNextSelectedItem(kunden), views);
    // Selecting a null item clears the whole selection.
    tree._SelectItem(nullptr, true);
    EXPECT_EQ(tree._GetFirstSelectedItem(), nullptr);
    // Only the children go; db itself stays in the tree.
    CZTreeCtrl::DeleteChildItems(db);
    EXPECT_EQ(db->childCount(), 0);
}

// Pane 1 is the second pane added. A null icon is refused with -1. Setting a pane with icon -1
// removes its icon. SetAt on pane 7, which does not exist, returns 0 and leaves the bar unchanged.
TEST(StatusBarTest, SetsTextIconAndIgnoresUnknownPanes)
{
    CZStatusBar bar;
    bar.AddPane(0, true);
    bar.AddPane(100, false);
    const int icon = bar.AddIcon(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
    EXPECT_EQ(bar.AddIcon(QIcon()), -1);
    bar.SetAt(1, QStringLiteral("Verbindungen: 0"), icon, Qt::yellow);
    EXPECT_EQ(bar.GetPaneIcon(1), icon);
    EXPECT_TRUE(bar.HasPaneIcon(1));
    EXPECT_EQ(bar.GetPaneText(1), QStringLiteral("Verbindungen: 0"));
    bar.SetAt(1, QString(), -1);
    EXPECT_EQ(bar.GetPaneIcon(1), -1);
    EXPECT_FALSE(bar.HasPaneIcon(1));
    EXPECT_EQ(bar.SetAt(7, QStringLiteral("x")), 0);
}

// A page that reports itself changed until the test sets `modified` to false.
class ModifiedPage : public CZPropertyPage
{
public:
    ModifiedPage() : CZPropertyPage(QStringLiteral("Seite")) {}
    bool IsModified() const override { return modified; }
    bool modified = true;
};

// Only the second page is modified, and the fake interface records the single question asked.
// Answering No keeps the sheet open. Answering Yes closes it, and the last active index is the tab
// selected before the cancel.
TEST(PropertySheetTest, ModifiedPageAsksBeforeCancel)
{
    FakeUserInterface ui;
    CZPropertySheet sheet(QStringLiteral("Optionen"), nullptr, 1);
    auto* first = new ModifiedPage;
    first->modified = false;
    auto* second = new ModifiedPage;
    sheet.AddPage(first);
    sheet.AddPage(second);
    sheet.show();
    ui.answer = CZUserInterface::AnswerNo;
    sheet.reject();
    EXPECT_TRUE(sheet.isVisible()) << "No keeps the sheet open";
    EXPECT_EQ(ui.questions, QStringList{QStringLiteral("Änderungen verwerfen?")});
    ui.answer = CZUserInterface::AnswerYes;
    sheet.Tabs()->setCurrentIndex(1);
    sheet.reject();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.GetLastActiveIndex(), 1);
}

}

namespace {

// Emphasis makes only column 0 of one row bold and moves when another row is chosen. The collected
// data follows row order, 0 then 20, even though row 2 was selected first.
TEST(ListCtrlTest, EmphasisesOneRowAndCollectsSelectedData)
{
    CZListCtrl list;
    list.setColumnCount(2);
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    for (int i = 0; i < 3; ++i) {
        auto* item = new QTreeWidgetItem(&list, {QStringLiteral("r%1").arg(i), QStringLiteral("x")});
        item->setData(0, Qt::UserRole, i * 10);
    }
    list.SetEmphasisedRow(1);
    EXPECT_TRUE(list.topLevelItem(1)->font(0).bold());
    EXPECT_FALSE(list.topLevelItem(1)->font(1).bold());
    list.SetEmphasisedRow(2);
    EXPECT_FALSE(list.topLevelItem(1)->font(0).bold()) << "only one row is emphasised";
    list.topLevelItem(2)->setSelected(true);
    list.topLevelItem(0)->setSelected(true);
    QList<QVariant> data;
    EXPECT_EQ(list.GetSelectedItemData(data), 3);
    EXPECT_EQ(data, (QList<QVariant>{0, 20}));
}

// The text form joins nine text fields and then the two coordinates with the given separator. Text
// 3 is the fourth field, and the coordinates are written with six decimals.
TEST(AddressTest, TextFormAndValidity)
{
    CZAddress address;
    EXPECT_FALSE(address.IsValid());
    address.m_texts[3] = QStringLiteral("Hauptstr. 1");
    address.m_coordinates[0] = 52.5;
    address.m_coordinates[1] = -13.25;
    EXPECT_TRUE(address.IsValid());
    EXPECT_EQ(address.GetAsString(u';'), QStringLiteral(";;;Hauptstr. 1;;;;;;52.500000;-13.250000"));
}

}

#include "ui/DockablePane.h"
#include "ui/MainFrame.h"

namespace {

// Counts selection broadcasts and records the hint of every other broadcast, so the test can tell
// the two routes apart.
class ProbePane : public CZDockablePane
{
public:
    ProbePane() : CZDockablePane(QStringLiteral("Probe")) {}
    int selection = 0;
    QList<int> others;

protected:
    void OnSelectionUpdate(CZView*, QObject*) override { ++selection; }
    void OnOtherUpdate(CZView*, qintptr hint, QObject*) override { others.append(int(hint)); }
};

// Both panes must get both broadcasts, one hidden and one floating. HINT_SELECTION goes to
// OnSelectionUpdate, and any other hint goes to OnOtherUpdate with its value.
TEST(MainFrameTest, BroadcastReachesHiddenAndFloatingPanes)
{
    CZMainFrame frame;
    auto* docked = new ProbePane;
    auto* floating = new ProbePane;
    frame.addDockWidget(Qt::LeftDockWidgetArea, docked);
    frame.addDockWidget(Qt::RightDockWidgetArea, floating);
    floating->setFloating(true);
    docked->hide();
    frame.UpdateAllPanes(nullptr, CZDockablePane::HINT_SELECTION, nullptr);
    frame.UpdateAllPanes(nullptr, 11200, nullptr);
    for (ProbePane* pane : {docked, floating}) {
        EXPECT_EQ(pane->selection, 1);
        EXPECT_EQ(pane->others, QList<int>{11200});
    }
}


// A view whose window is a plain widget of a given size.
class PictureView : public CZView
{
public:
    // The red background is filled in, so the copied image's first pixel can be checked.
    explicit PictureView(QSize size)
    {
        widget.resize(size);
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, Qt::red);
        widget.setPalette(palette);
        widget.setAutoFillBackground(true);
    }
    // GetViewWidget is const but must hand out a widget that can be changed, hence the const_cast.
    QWidget* GetViewWidget() const override { return const_cast<QWidget*>(&widget); }
    QWidget widget;
};

// The copy drops a 15-pixel strip at the bottom. Height 80 gives 65 and 16 gives 1. At 15 nothing
// is left, and with zero width there is nothing either; both fail.
TEST(ViewTest, CopiesItsClientAreaWithoutTheBottomStrip)
{
    struct Case
    {
        QSize size;
        bool copied;
        QSize picture;
    };
    const Case cases[] = {
        {QSize(120, 80), true, QSize(120, 65)},
        {QSize(120, 16), true, QSize(120, 1)},
        {QSize(120, 15), false, QSize()},
        {QSize(0, 80), false, QSize()},
    };
    for (const Case& c : cases) {
        // Clearing first means a failed copy cannot leave an older image to be read.
        QApplication::clipboard()->clear();
        PictureView view(c.size);
        EXPECT_EQ(view.CopyToClipboard(), c.copied) << c.size.width() << "x" << c.size.height();
        const QImage image = QApplication::clipboard()->image();
        if (c.copied) {
            ASSERT_FALSE(image.isNull());
            // The size is divided by the device pixel ratio, so a high-DPI grab is compared in
            // logical pixels.
            EXPECT_EQ(image.size() / image.devicePixelRatio(), c.picture);
            EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::red));
        }
    }
    // A view without a window has nothing to copy.
    class Bare : public CZView
    {
    };
    // Bare does not override GetViewWidget, so it has no window to grab.
    EXPECT_FALSE(Bare().CopyToClipboard());
}

TEST(ViewTest, StopwatchAndHelpTitleOfItsDocument)
{
    class Bare : public CZView
    {
    };
    Bare view;
    // The stopwatch against a clock around it: at least the time slept, at most the time outside.
    QElapsedTimer outside;
    outside.start();
    view.StartTime();
    QThread::msleep(30); // the time to measure
    view.StopTime();
    const qint64 outer = outside.elapsed();
    EXPECT_GE(view.GetElapsedTime(), 30);
    EXPECT_LE(view.GetElapsedTime(), outer + 1);

    // With no document attached the help title is empty.
    EXPECT_EQ(view.GetHelpTitle(), QString()) << "no document, no help";
    CZDocument document;
    document.SetPathName(QStringLiteral("/tmp/bericht.vtlql"));
    document.AddView(&view);
    // The help title is the file name part of the document's path.
    EXPECT_EQ(view.GetHelpTitle(), QStringLiteral("bericht.vtlql"));
    // The view is declared before the document, so it is destroyed after it. Detaching from both
    // sides first keeps the view from pointing at a destroyed document.
    document.RemoveView(&view);
    view.SetDocument(nullptr);
}

// QMetaObject::newInstance returns null unless the class has an invokable constructor taking a
// QWidget pointer. The object it makes is both a CZChildFrame and a QMainWindow.
TEST(ChildFrameTest, IsMadeByItsClassName)
{
    const QMetaObject* meta = &CZChildFrame::staticMetaObject;
    EXPECT_STREQ(meta->className(), "CZChildFrame");
    std::unique_ptr<QObject> made(meta->newInstance(Q_ARG(QWidget*, nullptr)));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(qobject_cast<CZChildFrame*>(made.get()), nullptr);
    EXPECT_NE(qobject_cast<QMainWindow*>(made.get()), nullptr);
}
}
