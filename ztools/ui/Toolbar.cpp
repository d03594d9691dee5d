#include "ui/Toolbar.h"

#include <QAction>

CZToolbar::CZToolbar(const QString& title, QWidget* parent) : QToolBar(title, parent)
{
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The main window's list of bars comes from the toggle actions.
    toggleViewAction()->setVisible(false);
}
