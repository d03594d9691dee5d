/*
 * Exercises four UI pieces. Child frames load their tool bar through the overridable LoadToolbar
 * and get a status bar only when indicator ids are given. Activating them in an MDI area leaves
 * the main menu untouched, and static helpers look up menu items and titles. The property grid
 * sorts rows into groups under a description area and reports only edits made by the user. The
 * user tools manager maps a fixed run of command ids onto tool slots and closes gaps when a tool
 * is removed.
 */
#include "support/QtPrinters.h"
#include "ui/ChildFrm.h"
#include "ui/PropertyGridCtrl.h"
#include "ui/StatusBar.h"
#include "ui/Toolbar.h"
#include "ui/UserToolsManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

namespace {

// A child frame whose tool bar knows one id only.
class ProbeChild : public CZChildFrm
{
public:
    using CZChildFrm::CZChildFrm;

protected:
    // Only id 331 loads, adding a single action. Any other id returns false, which makes Create
    // fail for the whole frame.
    bool LoadToolbar(CZToolbar& toolbar, int toolbarId) override
    {
        if (toolbarId != 331)
            return false;
        toolbar.addAction(QStringLiteral("Schema-&Browser"));
        return true;
    }
};

TEST(ChildFrmTest, OwnToolbarAndStatusBarOnlyWithIndicators)
{
    // The three indicator ids become three panes. The tool bar is titled with its id as text and
    // sits in the top area.
    ProbeChild withStatus(331, {101, 102, 103});
    ASSERT_TRUE(withStatus.Create());
    ASSERT_NE(withStatus.GetToolbar(), nullptr);
    EXPECT_EQ(withStatus.GetToolbar()->windowTitle(), QStringLiteral("331"));
    EXPECT_EQ(withStatus.GetToolbar()->actions().size(), 1);
    EXPECT_EQ(withStatus.toolBarArea(withStatus.GetToolbar()), Qt::TopToolBarArea);
    ASSERT_NE(withStatus.GetStatusBar(), nullptr);
    EXPECT_EQ(withStatus.GetStatusBar()->GetPaneCount(), 3);
    EXPECT_FALSE(withStatus.GetStatusBar()->isSizeGripEnabled());

    // Without indicator ids no status bar is made at all, not even one left unattached as a child.
    ProbeChild plain(331);
    ASSERT_TRUE(plain.Create());
    EXPECT_EQ(plain.GetStatusBar(), nullptr);
    EXPECT_EQ(plain.findChild<QStatusBar*>(), nullptr);

    // Create with id 999 must fail and must not leave a half-built tool bar among the frame's
    // children.
    ProbeChild unknown(999, {101});
    EXPECT_FALSE(unknown.Create()) << "a tool bar that cannot be loaded fails the frame";
    EXPECT_EQ(unknown.GetToolbar(), nullptr);
    EXPECT_EQ(unknown.findChild<CZToolbar*>(), nullptr);
}

TEST(ChildFrmTest, ActivationLeavesTheMainMenuAlone)
{
    // The menu bar's action list is captured before the frames are activated and compared
    // afterwards. Any menu a frame added, removed or replaced on activation would change the list.
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("&Datei"));
    main.menuBar()->addMenu(QStringLiteral("&Ansicht"));
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    // The frames are created with new because addSubWindow puts them under the MDI area, which
    // belongs to the main window and deletes them.
    auto* first = new ProbeChild(331, {101});
    auto* second = new ProbeChild(331);
    ASSERT_TRUE(first->Create());
    ASSERT_TRUE(second->Create());
    QMdiSubWindow* firstWindow = area->addSubWindow(first);
    QMdiSubWindow* secondWindow = area->addSubWindow(second);
    main.show();
    const QList<QAction*> before = main.menuBar()->actions();
    area->setActiveSubWindow(firstWindow);
    area->setActiveSubWindow(secondWindow);
    EXPECT_EQ(main.menuBar()->actions(), before);
}

// Any two texts from Long share their first 32 characters and differ only after them.
QString Long(const QString& tail)
{
    // 32 characters before the tail.
    return QStringLiteral("Vollständigen Pfad kopieren und ") + tail;
}

// Positions count every action, so the separator takes index 1 and the long item lands at 2.
// Matching compares the first 32 characters exactly, mnemonic and case included. The `öffnen`
// variant still finds index 2. A 31-character prefix matches nothing, so the query is not treated
// as a prefix.
TEST(ChildFrmTest, FindsMenuItemsByTheirFirst32Characters)
{
    QMenu menu;
    menu.addAction(QStringLiteral("&Speichern"));
    menu.addSeparator();
    menu.addAction(Long(QStringLiteral("einfügen")));
    menu.addAction(QStringLiteral("Ausführen"));
    const struct {
        QString text;
        int position;
    } cases[] = {
        {QStringLiteral("&Speichern"), 0},
        {QStringLiteral("Speichern"), -1},         // the mnemonic is part of the text
        {QStringLiteral("&speichern"), -1},        // and case counts
        {Long(QStringLiteral("einfügen")), 2},     // separators hold a position
        {Long(QStringLiteral("öffnen")), 2},       // only the first 32 characters count
        {Long(QString()).left(31), -1},
        {QStringLiteral("Ausführen"), 3},
        {QString(), -1},                           // a separator is no item with an empty text
        {QStringLiteral("Schließen"), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CZChildFrm::FindMenuItem(&menu, c.text), c.position) << c.text.toStdString();
    // A null menu gives -1 instead of being dereferenced.
    EXPECT_EQ(CZChildFrm::FindMenuItem(nullptr, QStringLiteral("&Speichern")), -1);
}

// A title is found only when the menu's first item opens a submenu; a submenu further down does
// not count. On failure the out parameter keeps its old value. An empty menu or a null pointer
// also gives false.
TEST(ChildFrmTest, MenuTitleIsTheFirstItemWhenItOpensASubmenu)
{
    QMenu bar;
    bar.addMenu(QStringLiteral("&Datei"))->addAction(QStringLiteral("&Neu"));
    bar.addAction(QStringLiteral("&Hilfe"));
    QString title;
    EXPECT_TRUE(CZChildFrm::GetMenuTitle(&bar, title));
    EXPECT_EQ(title, QStringLiteral("&Datei"));

    QMenu plain;
    plain.addAction(QStringLiteral("&Neu"));
    plain.addMenu(QStringLiteral("&Zuletzt"));
    title = QStringLiteral("unverändert");
    EXPECT_FALSE(CZChildFrm::GetMenuTitle(&plain, title));
    EXPECT_EQ(title, QStringLiteral("unverändert"));
    QMenu empty;
    EXPECT_FALSE(CZChildFrm::GetMenuTitle(&empty, title));
    EXPECT_FALSE(CZChildFrm::GetMenuTitle(nullptr, title));
}

// The grid is 400 pixels high. With the 100-pixel description area the tree gets 298; with the
// area off it gets 398. The 2 pixels go to the border.
TEST(PropertyGridTest, RowsInGroupsWithDescriptionArea)
{
    CZMFCPropertyGridCtrl grid;
    grid.resize(300, 400);
    grid.show();
    QTreeWidgetItem* general = grid.AddGroup(QStringLiteral("Allgemein"));
    QTreeWidgetItem* name = grid.AddProperty(general, QStringLiteral("Name"), QStringLiteral("kunden"),
                                             QStringLiteral("Der Name der <Tabelle>."));
    QTreeWidgetItem* remark = grid.AddProperty(general, QStringLiteral("Bemerkung"), QString(), QString(), true);
    QTreeWidgetItem* keys = grid.AddGroup(QStringLiteral("Schlüssel"));
    grid.AddProperty(keys, QStringLiteral("Name"), QStringLiteral("pk_kunden"));

    EXPECT_EQ(grid.FindProperty(QStringLiteral("Allgemein"), QStringLiteral("Name")), name);
    EXPECT_EQ(CZMFCPropertyGridCtrl::GetValue(grid.FindProperty(QStringLiteral("Schlüssel"), QStringLiteral("Name"))),
              QStringLiteral("pk_kunden"));
    EXPECT_EQ(grid.FindProperty(QStringLiteral("Allgemein"), QStringLiteral("Typ")), nullptr);
    // Rows live only inside groups, so an empty group name finds nothing.
    EXPECT_EQ(grid.FindProperty(QString(), QStringLiteral("Name")), nullptr) << "no row at the top";

    // The rows take what the 100 pixels of description leave inside the border.
    EXPECT_EQ(grid.GetDescriptionHeight(), 100);
    EXPECT_EQ(grid.GetTree()->geometry().height(), 400 - 2 - 100);
    grid.GetTree()->setCurrentItem(name);
    EXPECT_TRUE(grid.GetDescriptionText().contains(QStringLiteral("Name")));
    EXPECT_TRUE(grid.GetDescriptionText().contains(QStringLiteral("&lt;Tabelle&gt;")))
        << "descriptions are shown as text: " << grid.GetDescriptionText().toStdString();
    grid.EnableDescriptionArea(false);
    EXPECT_EQ(grid.GetDescriptionHeight(), 0);
    EXPECT_EQ(grid.GetTree()->geometry().height(), 400 - 2);

    QStringList changed;
    // Changing a cell's text directly counts as a user edit and emits propertyChanged. SetValue
    // changes the value without the signal. Only the row added with the last argument true is
    // editable.
    QObject::connect(&grid, &CZMFCPropertyGridCtrl::propertyChanged,
                     [&changed](QTreeWidgetItem*, const QString& value) { changed.append(value); });
    grid.SetValue(remark, QStringLiteral("vom Programm"));
    EXPECT_TRUE(changed.isEmpty()) << "setting a value is no change by the user";
    remark->setText(1, QStringLiteral("vom Benutzer"));
    EXPECT_EQ(changed, QStringList{QStringLiteral("vom Benutzer")});
    EXPECT_FALSE(name->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(remark->flags().testFlag(Qt::ItemIsEditable));

    // RemoveAll clears the description text as well as the rows.
    grid.RemoveAll();
    EXPECT_EQ(grid.GetTree()->topLevelItemCount(), 0);
    EXPECT_TRUE(grid.GetDescriptionText().isEmpty());
}

// Commands 32936 to 32941 inclusive give 32941 − 32936 + 1 = 6 slots. Index 6 has command 0, and
// ids on either side of the range find no tool. InvokeTool fails both on an empty slot and on a
// tool with no program set.
TEST(UserToolsManagerTest, SixSlotsOnTheirCommands)
{
    CZUserToolsManager tools(32936, 32941);
    EXPECT_EQ(tools.GetMaxTools(), 6);
    EXPECT_EQ(tools.FindTool(32936), nullptr);
    EXPECT_FALSE(tools.InvokeTool(32936));
    QList<CZUserTool*> made;
    for (int i = 0; i < 6; ++i) {
        CZUserTool* tool = tools.CreateNewTool();
        ASSERT_NE(tool, nullptr);
        tool->m_name = QStringLiteral("Tool %1").arg(i);
        made.append(tool);
    }
    EXPECT_EQ(tools.CreateNewTool(), nullptr) << "a seventh tool has no command";
    EXPECT_EQ(tools.GetCommand(0), 32936);
    EXPECT_EQ(tools.GetCommand(5), 32941);
    EXPECT_EQ(tools.GetCommand(6), 0);
    EXPECT_EQ(tools.FindTool(32941), made[5]);
    EXPECT_EQ(tools.FindTool(32942), nullptr);
    EXPECT_EQ(tools.FindTool(32935), nullptr);
    EXPECT_FALSE(tools.InvokeTool(32936)) << "a tool without a program does not run";

    // Removing one moves the later ones up a slot and frees the last.
    ASSERT_TRUE(tools.RemoveTool(made[0]));
    // A tool already removed is not found a second time.
    EXPECT_FALSE(tools.RemoveTool(made[0]));
    // Tool 1 has moved into the first slot, 32936.
    EXPECT_EQ(tools.FindTool(32936), made[1]);
    // After the shift only five tools remain, so the last command, 32941, has no tool.
    EXPECT_EQ(tools.FindTool(32941), nullptr);
    // The freed slot takes a new tool again.
    EXPECT_NE(tools.CreateNewTool(), nullptr);
    tools.RemoveAll();
    EXPECT_TRUE(tools.IsEmpty());
}

}
