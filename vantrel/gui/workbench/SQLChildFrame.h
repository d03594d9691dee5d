#pragma once

#include "engine/ReportReceiver.h"
#include "plugins/PluginObservers.h"
#include "settings/OptionGroups.h"
#include "settings/OptionsManager.h"
#include "workbench/SQLInterpreter.h"
#include "workbench/QueryHistory.h"
#include "workbench/ScriptPart.h"
#include "workbench/SQLRunHost.h"
#include "workbench/UiRunHost.h"

#include "ui/ChildFrame.h"
#include "workbench/SQLSettingsPP.h"
#include "workbench/HostKeys.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class CGridBar;
class COutputBar;
class CQueryHistory;
class CSQLDoc;
class CSqlSnippetManager;
class CZPlugin;
class CZPluginKernel;
class CSQLView;
class QAction;
class QComboBox;
class QLabel;
class QThread;
class QTimer;

// A script window: the script view, a tool bar with the data source choice, the output pane
// docked at the bottom, a result grid per query docked as tabs beside it, and five status panes.
// Its interpreter runs the script on a worker thread of its own, fixed to the data source, path
// and settings the run started with: the window keeps painting and answering, and Escape, the
// stop command or closing the window can cancel the statement in the driver at any moment.
class CSQLChildFrame : public CZChildFrame
{
    Q_OBJECT
public:
    struct Options
    {
        // The program's live options, which the window reads and changes (the line-number toggle,
        // the column dialog) and whose changes it takes at once. Without them the window works on
        // a model of its own, made of the three groups and the file below.
        COptionsManager* model = nullptr;
        COptionsGrid grid;
        COptionsConsole console;
        COptionsEditor editor;
        // The configuration file of the window's own model (empty: the default one).
        QString configFile;
        // The exit option "SaveDocuments" as it stands when the window closes (none: ask).
        std::function<int()> saveDocuments;
        // The program's SQL snippets (none: the editor offers none).
        const CSqlSnippetManager* snippets = nullptr;
        // The program's query history, which gets every statement a run sends (none: no record).
        CQueryHistory* history = nullptr;
        // The keys of the main window the window is shown in: its editor and grids leave them to it.
        CHostKeys hostKeys;
    };
    // With plug-ins, the window takes an observer of each loaded one, in plug-in order.
    CSQLChildFrame(CSQLConnections& connections, const Options& options, CZPluginKernel* plugins = nullptr,
                   QWidget* parent = nullptr);
    ~CSQLChildFrame() override;

    CSQLDoc* GetDocument() const { return m_document.get(); }
    CSQLInterpreter& GetInterpreter() { return m_interpreter; }
    const CSQLInterpreter& GetInterpreter() const { return m_interpreter; }
    // Cancels or stops the run from any thread.
    CRunControl& GetRunControl() { return m_interpreter.GetRunControl(); }
    const CSQLInterpreter::RunSettings& GetRunSettings() const { return m_interpreter.GetRunSettings(); }
    CSQLView* GetView() const { return m_view; }
    COutputBar* GetOutputBar() const { return m_output; }
    QList<CGridBar*> GetGridBars() const { return m_gridBars; }
    QComboBox* GetDSNCombo() const { return m_dsnCombo; }
    QLabel* GetStatusPane(int index) const { return m_status.value(index); }

    // Opens a script file into the window; false with a German message in error.
    bool OpenDocument(const QString& path, QString& error);
    // Fills the data source box and picks the document's (or the active, or the first) source.
    // Without `removed` the document keeps its data source; when that one was removed, it gets
    // the active or the first one, like a document without a data source.
    void FillDataSources(const CZDSN& removed = CZDSN());
    // A new data source joins the box when it is missing.
    void OnDSNAdded(const CZDSN& dsn);
    void UpdateStatus();

    // Whether the window may close now: a modified script is saved or thrown away by the exit
    // option. Once agreed, closing the window does not ask again. During a run the user is asked
    // first whether to cancel it, then about the script; only when both are agreed is the run
    // stopped, and the window closes when it has ended (runningChanged). A No at either question
    // leaves the run going and the window as it was.
    bool QueryClose();
    // The steps of QueryClose for the program's end, which asks about all windows before it
    // acts. Whether the run may be cancelled (true without a run; asks during one).
    bool AgreeToStopRun();
    // Whether the script may go: saved or thrown away by the exit option, or as the user answers.
    bool AgreeToCloseDocument();
    // Both were agreed: the run is stopped, and the window closes once it has ended.
    void StopRunAndClose();
    // The program does not end after all: the next close asks again.
    void CancelClose() { m_closeAgreed = false; }

    // Whether a script runs in the window now.
    bool IsRunning() const { return m_running; }
    // Whether the window closes as soon as its stopped run has ended.
    bool IsClosingAfterRun() const { return m_closeWhenStopped; }
    // "Abbrechen" (Escape, the stop command): asks whether to cancel the running statement.
    void OnCancelRun();

    // The plug-in list changed: a new plug-in's observer joins (its commands and its page work at
    // once), the observer of one that is gone leaves. During a run this waits for its end.
    void SyncPlugins();
    // Lets go of the plug-in's observer so that the plug-in can be unloaded; false during a run,
    // which may be using it.
    bool ReleasePlugin(const CZPlugin* plugin);
    // The transaction of the window's connection: commit, roll back, auto-commit on or off. Runs
    // on a thread of its own like a script, holding the connection; false when it cannot start
    // (no connection, a run going on, the connection busy elsewhere).
    enum class TransactionStep { Commit, Rollback, AutoCommitOn, AutoCommitOff };
    bool OnTransaction(TransactionStep step);
    // Whether the window's connection has a transaction open.
    bool HasOpenTransaction() const;
    // With a transaction open: asks whether to commit it (Yes), roll it back (No) or cancel, and
    // ends it as answered, waiting for the driver. False for cancel or when it cannot be ended.
    bool AgreeToEndTransaction();

    // Commands of the window.
    void OnCloseGrids();
    void OnToggleOutput();
    void OnProperties();
    QAction* FindAction(const QString& name) const;
    // The grid pane in front, or null.
    CGridBar* GetVisibleGrid() const;

    // The title of the settings sheet.
    QString GetSettingsTitle() const;
    // The page "Allgemeines" of the settings sheet, new for each sheet (which owns it).
    CZPropertyPage* GetPropertyPage() const;

signals:
    // The user picked a data source in the box.
    void DSNChosen();
    // A run started or ended.
    void runningChanged(bool running);
    // The window agreed to close and goes now.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The live options changed: fonts, colours, the output pane, the run settings.
    void ApplyOptions();
    class Receiver : public CZReportReceiver
    {
    public:
        explicit Receiver(CSQLChildFrame& frame) : m_frame(frame) {}
        void ReceiveReport(const CZReport& report) override;

    private:
        CSQLChildFrame& m_frame;
    };
    // The window's side of its runs, on the window's own thread; m_uiRunHost brings the run's
    // calls over.
    class RunHost : public CSQLRunHost
    {
    public:
        RunHost(CSQLChildFrame& frame, CSQLConnections& connections) : m_frame(frame), m_connections(connections) {}
        CSQLConnections& Connections() override { return m_connections; }
        void ClearOutput() override;
        void ShowOutputPane() override;
        CZRecordsetObserver* CreateGrid(const QString& title, int maxRows, const QString& statement,
                                        const CZDSN& dsn) override;
        void ShowGrid(CZRecordsetObserver* grid) override;
        void DestroyGrids(const QList<CZRecordsetObserver*>& grids) override { m_frame.DestroyGrids(grids); }
        void SetStatusText(const QString& text) override;
        void DataSourceChosen(const CZDSN& dsn) override;
        void StatementRan(const QString& statement, const CZDSN& dsn, qint64 milliseconds, long rows, bool ok,
                          bool cancelled) override;
        QString GetTitle() const override { return m_frame.windowTitle(); }
        CZPropertyPage* GetPropertyPage() const override { return m_frame.GetPropertyPage(); }

    private:
        CSQLChildFrame& m_frame;
        CSQLConnections& m_connections;
    };

    void Run(const CScriptPart& part, int checkOnly);
    void DestroyGrids(const QList<CZRecordsetObserver*>& grids);
    // The failing statement of the run that ended, where it stands in the editor.
    void MarkFailedStatement();
    void OnRunFinished();
    void StartWorker(const std::function<void()>& work);
    void UpdateTransactionState();
    // The cancel question; AnswerYes or AnswerNo.
    int AskToCancel();
    // What may not change while a run reads the script and the data source.
    void LockForRun(bool locked);
    void FlushGrid();
    CGridBar* AddGridBar(const QString& title, int maxRows);
    void OnDSNSelected(int index);
    void DocumentDSNChanged();
    QAction* AddAction(const QString& name, const QString& text, const std::function<void()>& slot);

    // The program's connections, as the window uses them on its own thread.
    CSQLConnections& m_connections;
    Receiver m_receiver;
    RunHost m_runHost;
    CUiRunHost m_uiRunHost;
    CSQLInterpreter m_interpreter;
    Options m_options;
    std::unique_ptr<COptionsManager> m_ownModel;
    COptionsManager& m_model;
    std::unique_ptr<CSQLDoc> m_document;
    CSQLView* m_view;
    COutputBar* m_output;
    mutable QPointer<CSQLSettingsPP> m_settingsPage;
    // What the page took when its sheet closed with OK.
    mutable std::optional<CSQLInterpreter::RunSettings> m_appliedSettings;
    QComboBox* m_dsnCombo;
    QList<QLabel*> m_status;
    QLabel* m_transactionPane;
    QList<CGridBar*> m_gridBars;
    CZPluginKernel* m_plugins;
    CZPluginObservers m_pluginObservers{m_interpreter};
    // The plug-ins changed during a run: the observers follow once it has ended.
    bool m_pluginsPending = false;
    QTimer* m_statusTimer;
    QTimer* m_flushTimer;
    std::unique_ptr<QThread> m_worker;
    // What the running (or last) run got.
    CScriptPart m_runPart;
    // The running work is a transaction step, not a script.
    bool m_transactionStep = false;
    // What the run sent to the database, for the history when it has ended.
    QList<CHistoryEntry> m_ran;
    QString m_driverFor;
    QString m_driver;
    bool m_running = false;
    bool m_asking = false;
    bool m_closeWhenStopped = false;
    bool m_fillingCombo = false;
    bool m_closeAgreed = false;
    // The options changed during a run: taken when it has ended.
    bool m_optionsPending = false;
};
