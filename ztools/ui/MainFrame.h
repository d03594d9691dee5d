#pragma once

#include "ui/HelpProvider.h"

#include <QMainWindow>

class CZView;
class QMdiArea;

// The main window base: an MDI area in the middle, docked panes around it.
class CZMainFrame : public QMainWindow, public CZHelpProvider
{
    Q_OBJECT
public:
    explicit CZMainFrame(QWidget* parent = nullptr);
    ~CZMainFrame() override;

    QMdiArea* GetMdiArea() const { return m_mdiArea; }
    // Every dockable pane, hidden and floating ones included.
    virtual void UpdateAllPanes(CZView* sender, qintptr hint, QObject* hintObject);
    QString GetHelpTitle() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QMdiArea* m_mdiArea;
};
