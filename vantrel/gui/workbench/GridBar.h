#pragma once

#include "settings/OptionGroups.h"
#include "workbench/GridView.h"
#include "workbench/HostKeys.h"
#include "workbench/ResultGrid.h"
#include "workbench/SearchParams.h"

#include "ui/DockablePane.h"

#include <atomic>
#include <thread>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressDialog;
class QTimer;
class QToolBar;

// The grid's model with the colours of the grid options and the pane's reactions to a result.
class CGridModel : public CResultGrid
{
public:
    CGridModel(class CGridBar& bar, int maxRows);
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    void ReloadOptions() override;
    void ResultEnded(bool hasRows) override;
    void OrderChanged() override;

private:
    CGridBar& m_bar;
};

// A result grid pane "Ergebnis %d": a small tool bar and a table view over the result. The model
// is the observer that the interpreter adds to the reader.
class CGridBar : public CZDockablePane, public CSearchSpace
{
    Q_OBJECT
public:
    // The grid options are the window's live ones (they outlive the pane), read at the start of
    // every result and by ApplyOptions.
    // Keys `hostKeys` names are left to the window the grid is made in.
    CGridBar(const QString& title, int maxRows, const COptionsGrid& options, QWidget* parent = nullptr,
             CHostKeys hostKeys = CHostKeys());
    ~CGridBar() override;

    CGridModel* GetModel() const { return m_model.get(); }
    CGridView* GetView() const { return m_view; }
    QToolBar* GetToolBar() const { return m_toolBar; }
    const COptionsGrid& GetOptions() const { return m_options; }
    // The grid options changed: the colours change at once.
    void ApplyOptions();

    // The commands; each also sits on an action of the pane.
    void OnFirst();
    void OnPrevious();
    void OnNext();
    void OnLast();
    void OnClearView();
    void OnCopy();
    void CopyAs(CResultGrid::CopyFormat format);
    // "Ergebnis speichern unter...": asks for the file, then Save.
    void OnSaveAs();
    // Writes all rows the grid holds to the file in the background, with a progress dialog for a
    // large result. False when it could not begin (a save is going on, nothing to save).
    bool Save(const QString& path, GridExport::FileFormat format);
    bool IsSaving() const { return m_saveThread.joinable(); }
    void AutoSize(int mode);
    bool Search() override;
    void OnSearchNotFound() override;

    // "%d Zeilen, %d Spalten" and "Zeile %d, Spalte %d" of this grid.
    QString GetSizeText() const;
    QString GetPositionText() const;
    QAction* FindAction(const QString& name) const;
    QLineEdit* GetFilterEdit() const { return m_filter; }
    QComboBox* GetFilterColumn() const { return m_filterColumn; }
    QMenu* GetContextMenu() const { return m_contextMenu; }

private:
    friend class CGridModel;
    void ReloadOptions();
    void ResultEnded(bool hasRows);
    void OrderChanged();
    void FillFilterColumns();
    void ApplyFilter();
    void SaveFinished(bool saved, const QString& error);
    void UpdateActions();
    // The selected block of rows and columns; false without a selection.
    bool SelectedBlock(int& top, int& left, int& bottom, int& right) const;
    void SelectBlock(int top, int left, int bottom, int right, int currentRow, int currentColumn);
    void MoveBlockTo(int newTop);
    QAction* AddAction(const QString& name, const QString& text, const QKeySequence& key, void (CGridBar::*slot)());

    std::unique_ptr<CGridModel> m_model;
    CGridView* m_view;
    QToolBar* m_toolBar;
    const COptionsGrid& m_options;
    const CHostKeys m_hostKeys;
    QLineEdit* m_filter;
    QComboBox* m_filterColumn;
    QLabel* m_orderState;
    QTimer* m_filterTimer;
    QMenu* m_contextMenu;
    // The save in progress.
    std::thread m_saveThread;
    std::atomic<bool> m_saveCancel{false};
    std::atomic<int> m_saveDone{0};
    QProgressDialog* m_saveProgress = nullptr;
    QString m_savePath;
    int m_saveRows = 0;
    QTimer* m_saveTimer = nullptr;
    // Where find next goes on; header cells count (grid coordinates), -1 for none.
    int m_searchRow = -1;
    int m_searchColumn = -1;
};
