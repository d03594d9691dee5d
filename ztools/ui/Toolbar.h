#pragma once

#include <QToolBar>

// A pane's own tool bar: locked in place and never offered among the main window's bars.
class CZToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit CZToolbar(const QString& title, QWidget* parent = nullptr);
};
