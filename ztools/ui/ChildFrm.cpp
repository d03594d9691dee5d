/*
 * Builds a document window's own bars. The constructor only stores the tool bar id and the
 * indicators; Create, which must be called afterwards, fills the tool bar through the LoadToolbar
 * hook and adds the status bar. The two static helpers search a menu's actions by text.
 */
#include "ui/ChildFrm.h"

#include "ui/StatusBar.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace {
// Menu texts are compared as far as a classic menu lookup reads them.
constexpr int kMenuTextLength = 32;
}

CZChildFrm::CZChildFrm(int toolbarId, const QList<int>& indicators, QWidget* parent)
    : QMainWindow(parent), m_toolbarId(toolbarId), m_indicators(indicators)
{
    // A child of the window area, not a window of its own.
    setWindowFlags(Qt::Widget);
}

CZChildFrm::~CZChildFrm() = default;

bool CZChildFrm::Create()
{
    // The unique_ptr deletes the tool bar when loading fails, so m_toolbar stays null then; on
    // success Qt's parent owns it.
    auto toolbar = std::make_unique<CZToolbar>(QString::number(m_toolbarId), this);
    toolbar->setObjectName(QString::number(m_toolbarId));
    if (!LoadToolbar(*toolbar, m_toolbarId))
        return false;
    m_toolbar = toolbar.release();
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    if (!m_indicators.isEmpty()) {
        m_statusBar = new CZStatusBar(this);
        m_statusBar->setSizeGripEnabled(false);
        for (int i = 0; i < m_indicators.size(); ++i)
            m_statusBar->AddPane(0, i == 0);
        setStatusBar(m_statusBar);
    }
    return true;
}

bool CZChildFrm::LoadToolbar(CZToolbar&, int)
{
    return true;
}

int CZChildFrm::FindMenuItem(const QMenu* menu, const QString& text)
{
    if (!menu)
        return -1;
    const QList<QAction*> items = menu->actions();
    const QString wanted = text.left(kMenuTextLength);
    for (int i = 0; i < items.size(); ++i) {
        // i counts separators as well, so the result is a position in actions(). Texts that are
        // alike in their first 32 characters count as equal.
        if (!items.at(i)->isSeparator() && items.at(i)->text().left(kMenuTextLength) == wanted)
            return i;
    }
    return -1;
}

bool CZChildFrm::GetMenuTitle(const QMenu* menu, QString& title)
{
    if (!menu || menu->actions().isEmpty())
        return false;
    const QAction* first = menu->actions().first();
    if (!first->menu())
        return false;
    title = first->text();
    return true;
}
