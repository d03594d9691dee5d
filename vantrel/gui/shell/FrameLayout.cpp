/*
 * Builds the main frame's tool bars from FrameCommands' table and keeps the buttons the user hid
 * in a CToolbarLayout stored in the settings store. BuildToolbars must run before Load. Load reads
 * the hidden buttons for these bars and for the schema browser's bar, then fills the frame bars
 * through Apply. Customize and CustomizeSchemaBrowser edit the hidden lists in the customize
 * dialog and save them. Frame bars are matched to table entries by index, so m_toolbars keeps the
 * table's order.
 */
#include "shell/FrameLayout.h"

#include "catalog/SchemaBrowserBar.h"
#include "engine/ReportReceiver.h"
#include "shell/CommandIds.h"
#include "shell/FrameCommands.h"
#include "shell/MainFrame.h"
#include "shell/ToolbarCustomizeDlg.h"

#include <QAction>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>

namespace {
// The buttons that show their text beside the picture.
bool ShowsText(int command)
{
    // These three commands show text beside the icon; all other buttons show only the icon.
    return command == Cmd::FileNew || command == Cmd::Check || command == Cmd::Run;
}
}

CFrameLayout::CFrameLayout(CMainFrame& frame, CSettingsStore& store, std::function<void()> saveFrameState)
    : QObject(&frame), m_frame(frame), m_store(store), m_saveFrameState(std::move(saveFrameState))
{
}

void CFrameLayout::BuildToolbars()
{
    // One row from left to right in the order of the table.
    for (const FrameCommands::Toolbar& dataSource : FrameCommands::Toolbars()) {
        QToolBar* toolbar = new QToolBar(dataSource.title, &m_frame);
        // The object name is the key for both the hidden-button lists and the frame's saved state.
        toolbar->setObjectName(dataSource.objectName);
        // Small pictures, as tool bar buttons have them: the five bars fit one row.
        toolbar->setIconSize(QSize(16, 16));
        m_frame.addToolBar(Qt::TopToolBarArea, toolbar);
        m_toolbars.append(toolbar);
    }
}

void CFrameLayout::Load(CSchemaBrowserBar* browser)
{
    // The browser is kept for CustomizeSchemaBrowser, which therefore needs Load to have run
    // first.
    m_browser = browser;
    QList<QString> toolbarNames;
    for (const QToolBar* toolbar : std::as_const(m_toolbars))
        toolbarNames.append(toolbar->objectName());
    const QString browserToolbar = m_browser->GetToolbar()->objectName();
    toolbarNames.append(browserToolbar);
    // The names let the layout load a hidden list for every known bar, the browser's included.
    m_layout.Load(m_store, toolbarNames);
    Apply();
    m_browser->SetHiddenButtons(m_layout.GetHidden(browserToolbar));
}

void CFrameLayout::Apply()
{
    for (int i = 0; i < m_toolbars.size(); ++i) {
        QToolBar* toolbar = m_toolbars.at(i);
        const FrameCommands::Toolbar& dataSource = FrameCommands::Toolbars().at(i);
        // Clearing first lets Apply run again after a change without doubling the buttons. A
        // command of 0 in the table stands for a separator.
        toolbar->clear();
        for (const int command : CToolbarLayout::Visible(dataSource.buttons, m_layout.GetHidden(dataSource.objectName))) {
            if (command == 0) {
                toolbar->addSeparator();
                continue;
            }
            QAction* action = m_frame.GetAction(command);
            toolbar->addAction(action);
            // The text style is set on the button the bar made for the action, because the style
            // belongs to each button; a widget that is not a tool button is skipped.
            auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
            if (button && ShowsText(command))
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
    }
}

QToolBar* CFrameLayout::GetToolbar(const QString& objectName) const
{
    for (QToolBar* toolbar : m_toolbars) {
        if (toolbar->objectName() == objectName)
            return toolbar;
    }
    return nullptr;
}

bool CFrameLayout::Customize()
{
    QList<CToolbarCustomizeDlg::Bar> bars;
    // Separators are left out of the dialog's buttons, and each bar's visibility is taken from
    // whether it is hidden now.
    for (int i = 0; i < m_toolbars.size(); ++i) {
        const FrameCommands::Toolbar& dataSource = FrameCommands::Toolbars().at(i);
        CToolbarCustomizeDlg::Bar bar;
        bar.objectName = dataSource.objectName;
        bar.title = m_toolbars.at(i)->windowTitle();
        bar.visible = !m_toolbars.at(i)->isHidden();
        for (const int command : dataSource.buttons) {
            if (command != 0)
                bar.buttons.append(command);
        }
        bar.hidden = m_layout.GetHidden(dataSource.objectName);
        bars.append(bar);
    }
    // With no frame bars, an error report is sent instead of opening an empty dialog.
    if (bars.isEmpty()) {
        SendErrorReport(QStringLiteral("Der Dialog konnte nicht geöffnet werden."));
        return false;
    }
    // The dialog gets each command's text and icon through this callback; a command without an
    // action shows no text and no icon.
    CToolbarCustomizeDlg dialog(bars, [this](int command) {
        const QAction* action = m_frame.GetAction(command);
        return CToolbarCustomizeDlg::Button{action ? FrameCommands::PlainText(action->text()) : QString(),
                                            action ? action->icon() : QIcon()};
    }, &m_frame);
    // A cancel changes nothing but still counts as success; false is returned only when the dialog
    // could not open.
    if (dialog.exec() != QDialog::Accepted)
        return true;
    for (const CToolbarCustomizeDlg::Bar& bar : dialog.GetBars()) {
        if (QToolBar* toolbar = GetToolbar(bar.objectName))
            toolbar->setVisible(bar.visible);
        m_layout.SetHidden(bar.objectName, bar.hidden);
    }
    // Apply rebuilds the bars with the new hidden lists before the layout and the frame state are
    // saved, so the saved frame state holds the new visibility.
    Apply();
    m_layout.Save(m_store);
    m_saveFrameState();
    return true;
}

bool CFrameLayout::CustomizeSchemaBrowser()
{
    const QToolBar* toolbar = m_browser->GetToolbar();
    CToolbarCustomizeDlg::Bar bar;
    bar.objectName = toolbar->objectName();
    bar.title = toolbar->windowTitle();
    for (const int command : CSchemaBrowserBar::ToolbarButtons()) {
        if (command != 0)
            bar.buttons.append(command);
    }
    bar.hidden = m_browser->GetHiddenButtons();
    CToolbarCustomizeDlg dialog({bar}, [this](int command) {
        const QAction* action = m_browser->GetAction(command);
        return CToolbarCustomizeDlg::Button{action ? FrameCommands::PlainText(action->text()) : QString(),
                                            action ? action->icon() : QIcon()};
    }, &m_frame);
    // The pane's tool bar stays: it holds "Anpassen ..." itself, the only way back.
    QListWidgetItem* barItem = dialog.BarList()->item(0);
    // Removing the checkable flag keeps the user from unchecking the bar in the dialog.
    barItem->setFlags(barItem->flags() & ~Qt::ItemIsUserCheckable);
    if (dialog.exec() != QDialog::Accepted)
        return true;
    // The dialog holds a single bar, so its hidden list is the first. The list goes to both the
    // browser and the stored layout; the frame state is not saved here.
    const QList<int> hidden = dialog.GetBars().constFirst().hidden;
    m_browser->SetHiddenButtons(hidden);
    m_layout.SetHidden(bar.objectName, hidden);
    m_layout.Save(m_store);
    return true;
}

QByteArray CFrameLayout::Save() const
{
    return m_frame.saveState();
}

bool CFrameLayout::Restore(const QByteArray& geometry, const QByteArray& state)
{
    bool restored = false;
    // An empty byte array skips that restore. Only the geometry's result is returned, so a failed
    // state restore does not change the return value.
    if (!geometry.isEmpty())
        restored = m_frame.restoreGeometry(geometry);
    if (!state.isEmpty())
        m_frame.restoreState(state);
    return restored;
}
