#pragma once

#include <QList>
#include <QMainWindow>

class CZStatusBar;
class CZToolbar;
class QMenu;

// A window of the window area with a tool bar of its own and, when indicators are given, a status
// bar of its own. Activating it leaves the main window's menu as it is.
class CZChildFrm : public QMainWindow
{
    Q_OBJECT
public:
    // One status pane per indicator id; no indicators: no status bar.
    CZChildFrm(int toolbarId, const QList<int>& indicators = {}, QWidget* parent = nullptr);
    ~CZChildFrm() override;

    // Makes the bars; false when the tool bar cannot be filled.
    virtual bool Create();

    int GetToolbarId() const { return m_toolbarId; }
    const QList<int>& GetIndicators() const { return m_indicators; }
    CZToolbar* GetToolbar() const { return m_toolbar; }
    // Null without indicators.
    CZStatusBar* GetStatusBar() const { return m_statusBar; }

    // The position of the first item whose text matches (the first 32 characters count), or -1.
    // Separators hold positions too.
    static int FindMenuItem(const QMenu* menu, const QString& text);
    // The text of the first item when that item opens a submenu.
    static bool GetMenuTitle(const QMenu* menu, QString& title);

protected:
    // Puts the buttons of the tool bar with that id on it; false when there is no such bar.
    virtual bool LoadToolbar(CZToolbar& toolbar, int toolbarId);

private:
    int m_toolbarId;
    QList<int> m_indicators;
    CZToolbar* m_toolbar = nullptr;
    CZStatusBar* m_statusBar = nullptr;
};
