#pragma once

#include "shell/ConsoleLog.h"
#include "ui/DockablePane.h"

#include <QIcon>

class QAction;
class QTableView;
class QToolBar;
class CConsoleModel;
class CZReport;

// "Log": every report that reaches the main window, newest first.
class CConsoleBar : public CZDockablePane
{
    Q_OBJECT
public:
    explicit CConsoleBar(QWidget* parent = nullptr);
    ~CConsoleBar() override;

    // autoShow: show the pane on an error; errorDialog: also open the details for an error.
    void AddReport(const CZReport& report, bool autoShow, bool errorDialog);
    bool SelectRow(int index);
    void Clear();
    void SaveLog();
    bool SaveLogTo(const QString& path);
    void ShowDetails();
    void MovePrevious();
    void MoveNext();
    int GetSeverityLevel() const { return m_log.GetSeverityLevel(); }
    const CConsoleLog& Log() const { return m_log; }
    // The selection mark: the current row, -1 when none.
    int GetSelectionMark() const;
    int GetSelectedCount() const;
    void UpdateCommands();

    QTableView* List() const { return m_list; }
    QAction* PreviousAction() const { return m_previous; }
    QAction* NextAction() const { return m_next; }
    QAction* DetailsAction() const { return m_details; }
    QAction* ClearAction() const { return m_clear; }
    QAction* SaveAction() const { return m_save; }

    static QIcon CategoryIcon(int category);

signals:
    void severityChanged(int level);

protected:
    // Opens the details dialog; a test replaces it to see that it was asked for.
    virtual void OpenDetails();

private:
    CConsoleLog m_log;
    CConsoleModel* m_model;
    QToolBar* m_toolbar;
    QTableView* m_list;
    QAction* m_previous;
    QAction* m_next;
    QAction* m_details;
    QAction* m_clear;
    QAction* m_save;
};
