/*
 * A main window with an MDI area in the centre and docks that may tab and nest. It broadcasts
 * updates to its CZDockablePane children and answers F1 with help titled by the window caption.
 */
#include "ui/MainFrame.h"

#include "ui/DockablePane.h"

#include <QKeyEvent>
#include <QMdiArea>

CZMainFrame::CZMainFrame(QWidget* parent) : QMainWindow(parent), m_mdiArea(new QMdiArea(this))
{
    setCentralWidget(m_mdiArea);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
}

CZMainFrame::~CZMainFrame() = default;

void CZMainFrame::UpdateAllPanes(CZView* sender, qintptr hint, QObject* hintObject)
{
    // findChildren searches recursively, so panes placed under other widgets are reached too.
    const QList<CZDockablePane*> panes = findChildren<CZDockablePane*>();
    for (CZDockablePane* pane : panes)
        pane->OnUpdate(sender, hint, hintObject);
}

QString CZMainFrame::GetHelpTitle() const
{
    return windowTitle();
}

void CZMainFrame::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        CallHelpProvider(this);
        return;
    }
    QMainWindow::keyPressEvent(event);
}
