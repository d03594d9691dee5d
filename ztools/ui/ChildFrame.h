#pragma once

#include <QMainWindow>

// Base of the windows that show a document inside the main window: a main window of its own for
// tool bars, panes and a status bar. Made by class name through Qt's meta-object system.
class CZChildFrame : public QMainWindow
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CZChildFrame(QWidget* parent = nullptr);
    ~CZChildFrame() override;
};
