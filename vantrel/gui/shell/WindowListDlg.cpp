/*
 * Shows the MDI area's subwindows in a list and acts on the selected rows: activate one, save or
 * close several, or cascade and tile them. Fill takes a snapshot of the subwindows into m_windows
 * in the same order as the list rows, so a row number is also an index into that snapshot, and
 * GetSelected depends on this pairing. Save and close can change titles or the set of windows, so
 * both call Fill afterwards; Fill rebuilds both lists and ends in UpdateButtons. Without a save
 * callback the save button stays disabled.
 */
#include "shell/WindowListDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The title as the tab shows it: "name*" for a changed script.
QString ShownTitle(const QMdiSubWindow* window)
{
    QString title = window->windowTitle();
    // Qt's "[*]" placeholder becomes "*" only while the window is marked modified and is dropped
    // otherwise, so "report.sql[*]" shows as "report.sql*" or "report.sql".
    title.replace(QStringLiteral("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
    return title;
}
}

CWindowListDlg::CWindowListDlg(QMdiArea* area, std::function<bool(QMdiSubWindow*)> save, QWidget* parent)
    : QDialog(parent), m_area(area), m_save(std::move(save)), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Fenster"));
    m_list->setAccessibleName(QStringLiteral("Fenster auswählen"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_activate = new QPushButton(QStringLiteral("&Aktivieren"), this);
    m_saveButton = new QPushButton(QStringLiteral("&Speichern"), this);
    m_close = new QPushButton(QStringLiteral("Fenster s&chließen"), this);
    m_cascade = new QPushButton(QStringLiteral("Ü&berlappend"), this);
    m_tile = new QPushButton(QStringLiteral("&Nebeneinander"), this);
    auto* done = new QPushButton(QStringLiteral("Schließen"), this);
    connect(m_activate, &QPushButton::clicked, this, &CWindowListDlg::OnActivate);
    connect(m_saveButton, &QPushButton::clicked, this, &CWindowListDlg::OnSave);
    connect(m_close, &QPushButton::clicked, this, &CWindowListDlg::OnCloseWindows);
    // Cascade and tile act on the area directly and leave the dialog open; UpdateButtons disables
    // them in tab view.
    connect(m_cascade, &QPushButton::clicked, m_area, &QMdiArea::cascadeSubWindows);
    connect(m_tile, &QPushButton::clicked, m_area, &QMdiArea::tileSubWindows);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CWindowListDlg::UpdateButtons);
    // A double-click goes through OnActivate, which does nothing unless exactly one row is
    // selected.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CWindowListDlg::OnActivate);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_activate, m_saveButton, m_close, m_cascade, m_tile, done})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    // As the default button, Activate is pressed when Enter is hit in the list.
    m_activate->setDefault(true);
    // Fill runs only after every button exists, because it ends in UpdateButtons, which touches
    // all of them.
    Fill();
}

void CWindowListDlg::Fill()
{
    // ActivationHistoryOrder lists the least recently activated window first; after the reverse,
    // row 0 is the most recent one.
    m_windows = m_area->subWindowList(QMdiArea::ActivationHistoryOrder);
    // Newest activation first, as the window menu counts them.
    std::reverse(m_windows.begin(), m_windows.end());
    m_list->clear();
    for (const QMdiSubWindow* window : std::as_const(m_windows))
        m_list->addItem(ShownTitle(window));
    if (!m_windows.isEmpty())
        m_list->setCurrentRow(0);
    UpdateButtons();
}

void CWindowListDlg::UpdateButtons()
{
    const int selected = int(m_list->selectedItems().size());
    m_activate->setEnabled(selected == 1);
    // An empty std::function converts to false, which keeps Save disabled when no callback was
    // given.
    m_saveButton->setEnabled(selected > 0 && m_save);
    m_close->setEnabled(selected > 0);
    // Tabs have no arrangement of their own.
    const bool windows = m_area->viewMode() == QMdiArea::SubWindowView && !m_windows.isEmpty();
    m_cascade->setEnabled(windows);
    m_tile->setEnabled(windows);
}

QList<QMdiSubWindow*> CWindowListDlg::GetSelected() const
{
    QList<QMdiSubWindow*> selected;
    for (int row = 0; row < m_list->count(); ++row) {
        // Rows map to m_windows by index; the bound check skips any row that has no matching
        // snapshot entry.
        if (m_list->item(row)->isSelected() && row < m_windows.size())
            selected.append(m_windows.at(row));
    }
    return selected;
}

void CWindowListDlg::OnActivate()
{
    const QList<QMdiSubWindow*> selected = GetSelected();
    if (selected.size() != 1)
        return;
    m_area->setActiveSubWindow(selected.first());
    // The dialog closes only after a successful activation.
    accept();
}

void CWindowListDlg::OnSave()
{
    for (QMdiSubWindow* window : GetSelected()) {
        if (m_save)
            m_save(window);
    }
    // Refilling rereads the titles, so a window whose save cleared its modified flag loses its
    // "*".
    Fill();
}

void CWindowListDlg::OnCloseWindows()
{
    // A window whose user cancels its save question stays open.
    for (QMdiSubWindow* window : GetSelected()) {
        // The QPointer becomes null if close() already deleted the window, so the delete below
        // never touches a freed object.
        QPointer<QMdiSubWindow> alive(window);
        window->close();
        // A window that is still visible refused to close and is kept; a hidden one is deleted
        // here, and Fill then drops it from the list.
        if (alive && !alive->isVisible())
            delete alive.data();
    }
    Fill();
}
