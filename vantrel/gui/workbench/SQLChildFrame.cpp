/*
 * Hosts one SQL script window: an editor view, a data-source combo, a toolbar, status panes, an
 * output pane and a docked grid per result set. A script run or a transaction step goes to a
 * worker thread through StartWorker. While it lasts, m_running is set, LockForRun disables editing
 * and controls, and option or plug-in changes wait in pending flags. The worker's calls to the
 * window reach RunHost through m_uiRunHost. OnRunFinished, queued from the thread's finished
 * signal, unlocks the window, applies what waited and may close it when a close was waiting for
 * the stop.
 */
#include "workbench/SQLChildFrame.h"

#include "ZDataSources.h"
#include "engine/Makros.h"
#include "engine/UserInterface.h"
#include "engine/Report.h"
#include "catalog/ConnectionService.h"
#include "catalog/ZDatabase.h"
#include "odbc/DBException.h"
#include "odbc/Database.h"
#include "plugins/Plugin.h"
#include "plugins/PluginKernel.h"
#include "ui/StatusLabel.h"
#include "workbench/GridBar.h"
#include "workbench/OutputBar.h"
#include "workbench/SQLConnections.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLSettingsPP.h"
#include "workbench/SQLView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

#include <sql.h>
#include <sqlext.h>

namespace {
// Builds a model only when the caller gives none, filled from the options' grid, console, editor
// and config file. When options.model is set this returns null and the frame's m_model refers to
// the caller's model instead.
std::unique_ptr<COptionsManager> OwnModel(const CSQLChildFrame::Options& options)
{
    if (options.model)
        return nullptr;
    auto model = std::make_unique<COptionsManager>();
    model->m_grid = options.grid;
    model->m_console = options.console;
    model->m_editor = options.editor;
    model->SetConfigFile(options.configFile);
    return model;
}
}

void CSQLChildFrame::Receiver::ReceiveReport(const CZReport& report)
{
    m_frame.m_output->AddReport(report);
}

CSQLChildFrame::CSQLChildFrame(CSQLConnections& connections, const Options& options, CZPluginKernel* plugins,
                               QWidget* parent)
    : CZChildFrame(parent), m_connections(connections), m_receiver(*this), m_runHost(*this, connections),
      m_uiRunHost(m_runHost, connections, this), m_interpreter(m_uiRunHost, &m_receiver), m_options(options),
      m_ownModel(OwnModel(options)),
      m_model(options.model ? *options.model : *m_ownModel), m_document(std::make_unique<CSQLDoc>()),
      m_output(new COutputBar(this)), m_dsnCombo(new QComboBox), m_transactionPane(new QLabel), m_plugins(plugins),
      m_statusTimer(new QTimer(this)), m_flushTimer(new QTimer(this))
{
    setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AnimatedDocks);
    setDockNestingEnabled(false);

    // The view asks the frame through these callbacks. Each catalog query reads the document's
    // data source at call time, so a data-source change needs no new host.
    CSQLView::Host host;
    host.run = [this](const CScriptPart& part, int checkOnly) { Run(part, checkOnly); };
    host.splitter = &m_interpreter.GetSplitter();
    host.readerKeywords = [this] {
        QStringList keywords;
        m_interpreter.GetKeywords(keywords);
        return keywords;
    };
    host.connected = [this] { return m_connections.IsConnected(m_document->GetDSN()); };
    host.driverKeywords = [this] { return m_connections.GetKeywords(m_document->GetDSN()); };
    host.tableNames = [this] { return m_connections.GetTableNames(m_document->GetDSN()); };
    host.columnNames = [this] { return m_connections.GetColumnNames(m_document->GetDSN()); };
    host.catalogBusy = [this] {
        const CZDatabase* database = m_connections.GetDatabase(m_document->GetDSN());
        return database && database->IsHeld();
    };
    host.tableColumns = [this](const QString& table, bool reread) {
        return m_connections.GetTableColumnNames(m_document->GetDSN(), table, reread);
    };
    host.schemaTableColumns = [this](const QString& schema, const QString& table) {
        return m_connections.GetSchemaTableColumnNames(m_document->GetDSN(), schema, table);
    };
    host.rereadTables = [this] { m_connections.RereadTables(m_document->GetDSN()); };
    host.quoteIdentifier = [this](const QString& name) {
        return m_connections.QuoteIdentifier(m_document->GetDSN(), name);
    };
    host.identifierQuote = [this] { return m_connections.GetIdentifierQuote(m_document->GetDSN()); };
    host.dsnAdded = [this](const CZDSN& dsn) { OnDSNAdded(dsn); };
    // A removed data source refills the combo without it; see FillDataSources.
    host.dsnRemoved = [this](const CZDSN& dsn) { FillDataSources(dsn); };
    host.connectionChanged = [this] { UpdateStatus(); };
    host.pluginsChanged = [this] { SyncPlugins(); };
    host.info = [this](const QString& text) { m_interpreter.Info(text, 0); };
    host.dbmsName = [this] { return m_connections.GetDBMSName(m_document->GetDSN()); };
    host.snippets = m_options.snippets;
    host.hostKeys = m_options.hostKeys;
    m_view = new CSQLView(m_document.get(), host, m_model, this);
    setCentralWidget(m_view);

    QToolBar* toolBar = addToolBar(QStringLiteral("SQL Client Toolbar"));
    toolBar->setObjectName(QStringLiteral("SQL Client Toolbar"));
    m_dsnCombo->setObjectName(QStringLiteral("dsnCombo"));
    m_dsnCombo->setMinimumContentsLength(28);
    m_dsnCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    toolBar->addWidget(m_dsnCombo);
    QAction* cancel = AddAction(QStringLiteral("cancelRun"), QStringLiteral("Abbrechen"), [this] { OnCancelRun(); });
    cancel->setToolTip(QStringLiteral("Die laufende Abfrage abbrechen (Esc)"));
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape cancels only while the focus is inside this window, so other windows keep their own
    // Escape.
    cancel->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Turned on and off by LockForRun as runs start and end.
    cancel->setEnabled(false);
    toolBar->addAction(cancel);
    toolBar->addSeparator();
    QAction* autoCommit = AddAction(QStringLiteral("autoCommit"), QStringLiteral("Automatisch bestätigen"), [this] {
        const bool on = FindAction(QStringLiteral("autoCommit"))->isChecked();
        // By the time of the trigger the check has already flipped. If the step cannot start,
        // UpdateTransactionState sets the check back to what the connection reports.
        if (!OnTransaction(on ? TransactionStep::AutoCommitOn : TransactionStep::AutoCommitOff))
            UpdateTransactionState();
    });
    autoCommit->setCheckable(true);
    // Starts as auto-commit; UpdateStatus, through UpdateTransactionState, corrects it from the
    // connection.
    autoCommit->setChecked(true);
    autoCommit->setToolTip(QStringLiteral("Jede Anweisung sofort bestätigen (Auto-Commit)"));
    toolBar->addAction(autoCommit);
    toolBar->addAction(AddAction(QStringLiteral("commit"), QStringLiteral("Bestätigen"),
                                 [this] { OnTransaction(TransactionStep::Commit); }));
    toolBar->addAction(AddAction(QStringLiteral("rollback"), QStringLiteral("Zurücksetzen"),
                                 [this] { OnTransaction(TransactionStep::Rollback); }));
    connect(m_dsnCombo, &QComboBox::currentIndexChanged, this, [this](int index) { OnDSNSelected(index); });
    connect(m_document.get(), &CSQLDoc::DSNChanged, this, [this] { DocumentDSNChanged(); });

    // Each pane grows with its text ("1000000 Zeilen, 5 Spalten") and gives way in a narrow window.
    const int widths[] = {0, 180, 140, 140, 140};
    // Pane 0 takes the spare width and shows the data source, 1 the driver, 2 and 3 the visible
    // grid's size and position, and 4 the run status.
    for (int i = 0; i < 5; ++i) {
        auto* pane = new CZStatusLabel(widths[i]);
        pane->setObjectName(QStringLiteral("status%1").arg(i));
        if (i == 0) {
            pane->SetMinimumCharacters(20);
            statusBar()->addWidget(pane, 1);
        }
        else
            statusBar()->addPermanentWidget(pane);
        m_status.append(pane);
    }
    m_status[4]->setText(QStringLiteral("Bereit"));
    m_transactionPane->setObjectName(QStringLiteral("transactionPane"));
    m_transactionPane->setText(QStringLiteral("Transaktion offen"));
    m_transactionPane->setAccessibleName(QStringLiteral("Transaktion offen"));
    m_transactionPane->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    // Shown by UpdateTransactionState only while the connection reports an open transaction.
    m_transactionPane->hide();
    statusBar()->addPermanentWidget(m_transactionPane);

    m_output->SetAutoShow(m_model.m_console.m_autoShowLocal);
    addDockWidget(Qt::BottomDockWidgetArea, m_output);
    m_interpreter.AddObserver(m_output);
    SyncPlugins();

    // The run settings start from the options model; ApplyOptions refreshes them whenever the
    // model changes.
    m_interpreter.SetRunSettings(CSQLInterpreter::SettingsFromOptions(m_model.m_grid, m_model.m_console));
    connect(&m_model, &COptionsManager::changed, this, [this] { ApplyOptions(); });

    QAction* closeGrids = AddAction(QStringLiteral("closeGrids"), QStringLiteral("Ergebnis-Fenster schließen"),
                                    [this] { OnCloseGrids(); });
    closeGrids->setEnabled(false);
    QAction* output = AddAction(QStringLiteral("outputPane"), QStringLiteral("Ausgabefenster"), [this] { OnToggleOutput(); });
    output->setCheckable(true);
    // Keeps the toggle's check in step with the pane when it is shown or hidden by other means.
    connect(m_output, &QDockWidget::visibilityChanged, output,
            [this, output] { output->setChecked(m_output->isVisible()); });
    QAction* properties =
        AddAction(QStringLiteral("properties"), QStringLiteral("Eigenschaften"), [this] { OnProperties(); });
    properties->setToolTip(QStringLiteral("Eigenschaften zur SQL-Ausführung dieses Fensters"));
    toolBar->addSeparator();
    toolBar->addAction(closeGrids);
    toolBar->addAction(output);
    toolBar->addAction(properties);

    FillDataSources();
    m_view->OnInitialUpdate();
    connect(m_statusTimer, &QTimer::timeout, this, [this] { UpdateStatus(); });
    // UpdateStatus runs every 250 ms, as well as after the events that call it directly.
    m_statusTimer->start(250);
    // While rows stream in, the newest grid shows them in batches.
    m_flushTimer->setInterval(50);
    connect(m_flushTimer, &QTimer::timeout, this, [this] { FlushGrid(); });
    UpdateStatus();
    setWindowTitle(m_document->GetTitle());
}

CSQLChildFrame::~CSQLChildFrame()
{
    // A worker still held here means the window was never closed through closeEvent.
    if (m_worker) {
        // Only when the window goes without being closed (the program is torn down): the run is
        // stopped, and its last questions to this thread are answered while waiting for it.
        m_interpreter.GetRunControl().Stop();
        while (!m_worker->wait(10))
            QCoreApplication::processEvents();
        m_worker.reset();
    }
    // Each grid model is unregistered from the interpreter before its bar is deleted. Working on a
    // copy lets m_gridBars be emptied before the bars go.
    const QList<CGridBar*> bars = m_gridBars;
    for (CGridBar* bar : bars)
        m_interpreter.RemoveObserver(bar->GetModel());
    m_gridBars.clear();
    qDeleteAll(bars);
    m_interpreter.RemoveObserver(m_output);
    m_pluginObservers.Clear();
    // A settings page that no sheet adopted has no parent and is deleted here. One with a parent
    // is deleted along with that parent.
    if (m_settingsPage && !m_settingsPage->parent())
        delete m_settingsPage.data();
}

QAction* CSQLChildFrame::AddAction(const QString& name, const QString& text, const std::function<void()>& slot)
{
    // Each action is a child of the frame with an object name, which FindAction looks up later.
    // addAction attaches it to the frame so its shortcut works there.
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
    return action;
}

QAction* CSQLChildFrame::FindAction(const QString& name) const
{
    // Direct children only, so an action of the same name inside the view or a grid is not found.
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

bool CSQLChildFrame::OpenDocument(const QString& path, QString& error)
{
    if (!m_document->OnOpenDocument(path, error))
        return false;
    setWindowTitle(m_document->GetTitle());
    FillDataSources();
    return true;
}

void CSQLChildFrame::Run(const CScriptPart& part, int checkOnly)
{
    // One run at a time per window.
    if (m_running)
        return;
    m_running = true;
    // Kept so that MarkFailedStatement can map the splitter's offsets back to document positions
    // after the run.
    m_runPart = part;
    m_view->ClearErrors();
    // The worker lambda captures the text and the start data by value, so later edits to the
    // document do not reach the running script.
    const QString text = part.text;
    // A close that waited for an earlier stop does not carry over to this run.
    m_closeWhenStopped = false;
    // An Escape or stop of an earlier run never reaches this one.
    m_interpreter.GetRunControl().Reset();
    CSQLInterpreter::RunStart start;
    start.dsn = m_document->GetDSN();
    start.documentPath = m_document->GetPathName();
    start.settings = m_interpreter.GetRunSettings();
    // The editor's keyword list is handed to the run as well, converted by OdbcKeywordsFrom.
    start.odbcKeywords = CSQLInterpreter::OdbcKeywordsFrom(m_model.m_editor.m_keywords);
    LockForRun(true);
    emit runningChanged(true);
    StartWorker([this, text, checkOnly, start] { m_interpreter.RunScript(text, checkOnly, start); });
}

void CSQLChildFrame::StartWorker(const std::function<void()>& work)
{
    // Callers start a worker only while m_running is false, after the previous thread object was
    // released in OnRunFinished.
    m_worker.reset(QThread::create(work));
    m_worker->setObjectName(QStringLiteral("Skript"));
    // Queued, so OnRunFinished runs on the window's thread after the work function has returned.
    connect(m_worker.get(), &QThread::finished, this, &CSQLChildFrame::OnRunFinished, Qt::QueuedConnection);
    m_worker->start();
}

bool CSQLChildFrame::HasOpenTransaction() const
{
    const CZDatabase* database = m_connections.GetDatabase(m_document->GetDSN());
    return database && database->HasOpenTransaction();
}

// Returns true once the step has started on the worker. It returns false when a run is busy, when
// there is no connection, or when another holder has the connection. The step's results and its
// errors reach the output through the interpreter.
bool CSQLChildFrame::OnTransaction(TransactionStep step)
{
    if (m_running)
        return false;
    const CZDSN dsn = m_document->GetDSN();
    CZDatabase* database = m_connections.GetDatabase(dsn);
    if (!database) {
        m_interpreter.Error(
            QStringLiteral("Es besteht keine Verbindung zur Datenquelle '%1'.").arg(dsn.GetAsString()), 0);
        return false;
    }
    // The connection's normal hold: one thread at a time, also for a commit.
    if (!database->TryHold(this)) {
        m_interpreter.Warn(
            QStringLiteral("Die Verbindung zur Datenquelle '%1' wird gerade von einer anderen Ausführung benutzt.")
                .arg(dsn.GetDSN()),
            0);
        return false;
    }
    m_running = true;
    // Tells OnRunFinished not to mark a failed statement, since no script ran.
    m_transactionStep = true;
    m_interpreter.GetRunControl().Reset();
    LockForRun(true);
    emit runningChanged(true);
    StartWorker([this, database, step] {
        // Held since above (the same holder holds again); let go when the step is done.
        const CDatabaseHold held(database, this);
        try {
            switch (step) {
            case TransactionStep::Commit:
                database->EndTransaction(true);
                m_interpreter.Info(QStringLiteral("Die Transaktion wurde bestätigt."), 0);
                break;
            case TransactionStep::Rollback:
                database->EndTransaction(false);
                m_interpreter.Info(QStringLiteral("Die Transaktion wurde zurückgesetzt."), 0);
                break;
            case TransactionStep::AutoCommitOn:
            case TransactionStep::AutoCommitOff:
                database->SetAutoCommit(step == TransactionStep::AutoCommitOn);
                m_interpreter.Info(step == TransactionStep::AutoCommitOn
                                       ? QStringLiteral("Automatisches Bestätigen ist eingeschaltet.")
                                       : QStringLiteral("Automatisches Bestätigen ist ausgeschaltet: Änderungen gelten "
                                                        "erst nach \"Bestätigen\"."),
                                   0);
                break;
            }
        } catch (const CDBException& exception) {
            m_interpreter.Error(exception.GetErrorText(), 0);
        }
    });
    return true;
}

// Returns true when the window may go. That is the case when no transaction is open, or when the
// user chose commit or rollback and the transaction ended. Cancel, or a step that cannot start,
// keeps the window.
bool CSQLChildFrame::AgreeToEndTransaction()
{
    // A run that is being stopped holds the connection; its transaction stays with the connection.
    if (m_running || !HasOpenTransaction())
        return true;
    const int answer = CZUserInterface::Current().QuestionYesNoCancel(
        CConnectionService::OpenTransactionQuestion(m_document->GetDSN().GetDSN()));
    // Any answer other than yes or no, such as cancel, keeps the window.
    if (answer != CZUserInterface::AnswerYes && answer != CZUserInterface::AnswerNo)
        return false;
    if (!OnTransaction(answer == CZUserInterface::AnswerYes ? TransactionStep::Commit : TransactionStep::Rollback))
        return false;
    // The window or the program goes only once the driver has ended the transaction.
    QEventLoop wait;
    connect(this, &CSQLChildFrame::runningChanged, &wait, [&wait](bool running) {
        if (!running)
            wait.quit();
    });
    // Waits only while the step is still running. The local loop keeps events flowing, so the
    // queued OnRunFinished can run and emit runningChanged(false).
    if (m_running)
        wait.exec();
    // A failed commit or rollback leaves the transaction open, so the close is refused.
    return !HasOpenTransaction();
}

void CSQLChildFrame::UpdateTransactionState()
{
    const CZDatabase* database = m_connections.GetDatabase(m_document->GetDSN());
    // Without a connection, manual is false: the check shows auto-commit, and commit and rollback
    // stay off.
    const bool manual = database && !database->GetAutoCommit();
    QAction* autoCommit = FindAction(QStringLiteral("autoCommit"));
    // The check is synced from the connection with the action's signals blocked, so the sync is
    // not taken as the user's choice.
    const QSignalBlocker block(autoCommit);
    autoCommit->setChecked(!manual);
    autoCommit->setEnabled(database && !m_running);
    FindAction(QStringLiteral("commit"))->setEnabled(manual && !m_running);
    FindAction(QStringLiteral("rollback"))->setEnabled(manual && !m_running);
    m_transactionPane->setVisible(database && database->HasOpenTransaction());
}

void CSQLChildFrame::OnRunFinished()
{
    if (!m_worker)
        return;
    // finished comes just before the thread ends; waiting makes sure it has fully stopped before
    // the thread object is deleted.
    m_worker->wait();
    m_worker.reset();
    m_running = false;
    LockForRun(false);
    // Only a script run leaves a failed statement to mark.
    if (!m_transactionStep)
        MarkFailedStatement();
    m_transactionStep = false;
    // Statements collected by StatementRan during the run are written to the history once, at the
    // end, and then cleared.
    if (m_options.history && !m_ran.isEmpty()) {
        QString error;
        if (!m_options.history->Add(m_ran, error))
            m_interpreter.Warn(QStringLiteral("Der Verlauf konnte nicht gespeichert werden: %1").arg(error), 0);
    }
    m_ran.clear();
    // The flush timer has just stopped, so any rows still buffered in the newest grid are shown
    // here.
    FlushGrid();
    // The run may have changed the catalog that the highlighting names.
    m_view->UpdateSyntaxHighlighter();
    UpdateStatus();
    update();
    // Option and plug-in changes that came in during the run take effect now, before listeners
    // learn that the run has ended.
    if (m_optionsPending)
        ApplyOptions();
    if (m_pluginsPending)
        SyncPlugins();
    emit runningChanged(false);
    // Set by StopRunAndClose. The close that waited for the stop goes through now. In an MDI
    // subwindow the subwindow itself is closed, not only this frame.
    if (m_closeWhenStopped) {
        m_closeWhenStopped = false;
        if (QWidget* window = parentWidget(); window && window->inherits("QMdiSubWindow"))
            window->close();
        else
            close();
    }
}

void CSQLChildFrame::SyncPlugins()
{
    // With no plug-in kernel, including after closeEvent has cleared it, there is nothing to sync.
    if (!m_plugins)
        return;
    // The run's thread walks the observers.
    if (m_running) {
        m_pluginsPending = true;
        return;
    }
    m_pluginsPending = false;
    m_pluginObservers.Sync(*m_plugins);
}

bool CSQLChildFrame::ReleasePlugin(const CZPlugin* plugin)
{
    // Refused while a run is busy, because the run's thread walks the observers. The caller learns
    // of the refusal from the false result.
    if (m_running)
        return false;
    m_pluginObservers.Release(plugin);
    return true;
}

void CSQLChildFrame::MarkFailedStatement()
{
    const int failed = m_interpreter.GetFailedStatement();
    const CZSQL& splitter = m_interpreter.GetSplitter();
    // Nothing is marked for a negative index, an index past the splitter's statements, or a
    // statement without a source position.
    if (failed < 0 || failed >= splitter.GetSize() || splitter.GetSourceBegin(failed) < 0)
        return;
    m_view->MarkError(m_runPart.ToDocument(splitter.GetSourceBegin(failed)),
                      m_runPart.ToDocument(splitter.GetSourceEnd(failed)));
}

void CSQLChildFrame::ApplyOptions()
{
    // The run reads its settings on its own thread: they change once it has ended.
    if (m_running) {
        m_optionsPending = true;
        return;
    }
    m_optionsPending = false;
    m_output->SetAutoShow(m_model.m_console.m_autoShowLocal);
    m_interpreter.SetRunSettings(CSQLInterpreter::SettingsFromOptions(m_model.m_grid, m_model.m_console));
    // Open grids pick up the new grid options as well.
    for (CGridBar* bar : std::as_const(m_gridBars))
        bar->ApplyOptions();
}

void CSQLChildFrame::LockForRun(bool locked)
{
    // Locked, the editor, the data source and the properties are off, and cancel is on.
    // Close-grids is on only when unlocked with at least one grid.
    m_view->SetLocked(locked);
    m_dsnCombo->setEnabled(!locked);
    FindAction(QStringLiteral("cancelRun"))->setEnabled(locked);
    FindAction(QStringLiteral("properties"))->setEnabled(!locked);
    FindAction(QStringLiteral("closeGrids"))->setEnabled(!locked && !m_gridBars.isEmpty());
    if (locked) {
        setCursor(Qt::BusyCursor);
        // Rows are flushed in batches only while a run streams them.
        m_flushTimer->start();
    } else {
        unsetCursor();
        m_flushTimer->stop();
    }
}

void CSQLChildFrame::FlushGrid()
{
    // Only the newest grid is flushed; earlier grids are left as they are.
    if (!m_gridBars.isEmpty())
        m_gridBars.last()->GetModel()->Flush();
}

void CSQLChildFrame::OnCancelRun()
{
    // One question at a time; a second Escape while it is open changes nothing.
    if (!m_running || m_asking)
        return;
    const int answer = AskToCancel();
    // The run may have ended while the question was open; the next one must not inherit it.
    if (answer == CZUserInterface::AnswerYes && m_running)
        m_interpreter.GetRunControl().Cancel();
}

int CSQLChildFrame::AskToCancel()
{
    // While the flag is set, OnCancelRun and AgreeToStopRun return without asking again.
    m_asking = true;
    // Saved before the dialog takes the focus. Being a QPointer, it turns null if the widget is
    // deleted while the question is open.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const int answer = CZUserInterface::Current().Question(QStringLiteral("Möchten Sie die laufende Abfrage abbrechen?"));
    m_asking = false;
    // The keys go where they went before, so that the next Escape reaches this window again.
    if (focus && focus->window() == window()) {
        activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }
    return answer;
}

// The run's calls, brought over to the window's thread by m_uiRunHost.

void CSQLChildFrame::RunHost::ClearOutput()
{
    m_frame.m_output->Clear();
}

void CSQLChildFrame::RunHost::ShowOutputPane()
{
    m_frame.m_output->show();
    m_frame.m_output->raise();
}

CZRecordsetObserver* CSQLChildFrame::RunHost::CreateGrid(const QString& title, int maxRows, const QString& statement,
                                                         const CZDSN& dsn)
{
    // Adds a grid tab for a result set and returns its model, which the run fills as its observer.
    CGridBar* bar = m_frame.AddGridBar(title, maxRows);
    // For "Kopieren als SQL INSERT": the table of a single-table query, the connection's quote.
    if (!statement.isNull()) {
        const QString quote = m_connections.GetIdentifierQuote(dsn);
        bar->GetModel()->SetSource(GridExport::SingleTable(statement, quote), quote);
    }
    return bar->GetModel();
}

CGridBar* CSQLChildFrame::AddGridBar(const QString& title, int maxRows)
{
    auto* bar = new CGridBar(title, maxRows, m_model.m_grid, this, m_options.hostKeys);
    // A grid closed by the user is only hidden, so the run's observer pointer stays valid. Bars
    // are deleted only by DestroyGrids and the destructor.
    bar->setAttribute(Qt::WA_DeleteOnClose, false);
    addDockWidget(Qt::BottomDockWidgetArea, bar);
    // The first grid is tabbed with the output pane and each later one with the previous grid, so
    // they all share one tab group.
    tabifyDockWidget(m_gridBars.isEmpty() ? static_cast<QDockWidget*>(m_output) : m_gridBars.last(), bar);
    m_gridBars.append(bar);
    // Stays off during a run; LockForRun(false) turns it on afterwards.
    FindAction(QStringLiteral("closeGrids"))->setEnabled(!m_running);
    // Moving the current cell refreshes the position pane right away.
    connect(bar->GetView()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateStatus(); });
    return bar;
}

void CSQLChildFrame::RunHost::ShowGrid(CZRecordsetObserver* grid)
{
    // Brings the bar of the given model to the front; a model without a bar shows nothing.
    for (CGridBar* bar : std::as_const(m_frame.m_gridBars)) {
        if (bar->GetModel() == grid) {
            bar->show();
            bar->raise();
        }
    }
}

void CSQLChildFrame::DestroyGrids(const QList<CZRecordsetObserver*>& grids)
{
    for (CZRecordsetObserver* grid : grids) {
        // Each model removes at most one bar, since the search stops at its first match; models
        // without a bar are skipped.
        for (qsizetype i = 0; i < m_gridBars.size(); ++i) {
            if (m_gridBars.at(i)->GetModel() == grid) {
                CGridBar* bar = m_gridBars.takeAt(i);
                removeDockWidget(bar);
                delete bar;
                break;
            }
        }
    }
    FindAction(QStringLiteral("closeGrids"))->setEnabled(!m_running && !m_gridBars.isEmpty());
}

void CSQLChildFrame::RunHost::SetStatusText(const QString& text)
{
    // Pane 4 is the run-status pane, which starts as "Bereit".
    m_frame.m_status[4]->setText(text);
}

void CSQLChildFrame::RunHost::DataSourceChosen(const CZDSN& dsn)
{
    m_frame.m_document->SetDSN(dsn, true);
}

void CSQLChildFrame::RunHost::StatementRan(const QString& statement, const CZDSN& dsn, qint64 milliseconds, long rows,
                                           bool ok, bool cancelled)
{
    // One history entry per statement, stamped with the time on the window's thread. OnRunFinished
    // writes the entries out.
    m_frame.m_ran.append(
        {QDateTime::currentDateTime(), dsn.GetAsString(), statement, milliseconds, rows, ok, cancelled});
}

void CSQLChildFrame::OnCloseGrids()
{
    if (m_running)
        return;
    QList<CZRecordsetObserver*> grids;
    for (CGridBar* bar : std::as_const(m_gridBars)) {
        // Each model is unregistered from the interpreter before DestroyGrids deletes its bar.
        m_interpreter.RemoveObserver(bar->GetModel());
        grids.append(bar->GetModel());
    }
    DestroyGrids(grids);
    UpdateStatus();
}

void CSQLChildFrame::OnToggleOutput()
{
    // A pane behind a grid's tab is not visible: it comes to the front rather than going.
    const bool shown = m_output->isVisible();
    if (shown) {
        m_output->hide();
    } else {
        m_output->show();
        m_output->raise();
    }
    // Set explicitly, because this slot can run before the pane's visibility signal arrives.
    FindAction(QStringLiteral("outputPane"))->setChecked(!shown);
}

QString CSQLChildFrame::GetSettingsTitle() const
{
    return QStringLiteral("Eigenschaften zur SQL-Ausführung (%1)").arg(windowTitle());
}

void CSQLChildFrame::OnProperties()
{
    // The pages edit what the run reads.
    if (m_running)
        return;
    // Cleared before and after, so settings applied by an earlier sheet are never applied again.
    m_appliedSettings.reset();
    // The sheet gets its page from GetPropertyPage. The page's apply callback stores the chosen
    // settings in m_appliedSettings, and they go to the interpreter only if it was called.
    m_interpreter.Settings(GetSettingsTitle(), this);
    if (m_appliedSettings)
        m_interpreter.SetRunSettings(*m_appliedSettings);
    m_appliedSettings.reset();
}

CZPropertyPage* CSQLChildFrame::GetPropertyPage() const
{
    // A page the last sheet never took is still here.
    if (m_settingsPage && !m_settingsPage->parent())
        delete m_settingsPage.data();
    m_settingsPage = new CSQLSettingsPP;
    // Each sheet gets a new page, filled from the current run settings.
    m_settingsPage->SetSettings(m_interpreter.GetRunSettings());
    m_settingsPage->SetApply([this](const CSQLInterpreter::RunSettings& settings) { m_appliedSettings = settings; });
    return m_settingsPage;
}

void CSQLChildFrame::FillDataSources(const CZDSN& removed)
{
    // An invalid `removed`, the default, leaves nothing out, since the filter needs a non-empty
    // name.
    const QString gone = removed.IsValid() ? removed.GetAsString() : QString();
    QList<CZDSN> sources;
    KELV::ODBC::GetDataSources(sources);
    // The driver manager may still list what was just removed.
    sources.erase(std::remove_if(sources.begin(), sources.end(),
                                 [&gone](const CZDSN& dsn) { return !gone.isEmpty() && dsn.GetAsString() == gone; }),
                  sources.end());
    // Guards OnDSNSelected, so clearing and refilling the combo is not taken as the user's pick.
    m_fillingCombo = true;
    m_dsnCombo->clear();
    for (const CZDSN& dsn : std::as_const(sources))
        m_dsnCombo->addItem(dsn.GetAsString());
    CZDSN shown = m_document->GetDSN();
    // When the document has no valid source, or had the removed one, it takes $(.ActiveDSN) unless
    // that one was removed too. Failing that it takes the first listed source, and failing that
    // none.
    if (!shown.IsValid() || (!gone.isEmpty() && shown.GetAsString() == gone)) {
        CZDSN active(LE::MAKROS::Makro(QStringLiteral("$(.ActiveDSN)")));
        if (!gone.isEmpty() && active.GetAsString() == gone)
            active = CZDSN();
        shown = active.IsValid() ? active : (sources.isEmpty() ? CZDSN() : sources.first());
        // Without a valid data source of its own, the document takes this one, quietly.
        m_document->SetDSN(shown, false);
    }
    int index = m_dsnCombo->findText(shown.GetAsString());
    // A valid source that the driver manager does not list is added, so it still appears and stays
    // selected.
    if (index < 0 && shown.IsValid()) {
        m_dsnCombo->addItem(shown.GetAsString());
        index = m_dsnCombo->count() - 1;
    }
    // An invalid source gives index -1, which leaves the combo without a selection.
    m_dsnCombo->setCurrentIndex(index);
    m_fillingCombo = false;
    // A run keeps the data source it started with.
    if (!m_running)
        m_interpreter.GetReport().SetSource(m_document->GetDSN().GetAsString());
    // Only after a removal are the highlighting and the status refreshed here.
    if (!gone.isEmpty()) {
        m_view->UpdateSyntaxHighlighter();
        UpdateStatus();
    }
}

void CSQLChildFrame::OnDSNAdded(const CZDSN& dsn)
{
    if (dsn.IsValid() && m_dsnCombo->findText(dsn.GetAsString()) < 0) {
        // Adding to an empty combo makes the new item current; the flag keeps that from changing
        // the document's data source.
        m_fillingCombo = true;
        m_dsnCombo->addItem(dsn.GetAsString());
        m_fillingCombo = false;
    }
}

void CSQLChildFrame::OnDSNSelected(int index)
{
    // Refills are ignored through the flag, and so is index -1, which clearing the combo emits.
    if (m_fillingCombo || index < 0)
        return;
    m_document->SetDSN(CZDSN(m_dsnCombo->itemText(index)), true);
    emit DSNChosen();
}

void CSQLChildFrame::DocumentDSNChanged()
{
    // Mirrors the document's data source in the combo, adding it if missing; an empty name selects
    // nothing.
    const QString name = m_document->GetDSN().GetAsString();
    int index = m_dsnCombo->findText(name);
    m_fillingCombo = true;
    if (index < 0 && !name.isEmpty()) {
        m_dsnCombo->addItem(name);
        index = m_dsnCombo->count() - 1;
    }
    m_dsnCombo->setCurrentIndex(index);
    m_fillingCombo = false;
    // The report source follows only when no run is busy, so a running script keeps the one it
    // started with.
    if (!m_running)
        m_interpreter.GetReport().SetSource(name);
    UpdateStatus();
}

CGridBar* CSQLChildFrame::GetVisibleGrid() const
{
    for (CGridBar* bar : m_gridBars) {
        // The first grid with an exposed region on screen wins.
        if (bar->isVisible() && !bar->visibleRegion().isEmpty())
            return bar;
    }
    // Offscreen nothing is exposed: the newest tab raised counts.
    for (auto it = m_gridBars.crbegin(); it != m_gridBars.crend(); ++it) {
        if (!(*it)->isHidden())
            return *it;
    }
    return nullptr;
}

void CSQLChildFrame::UpdateStatus()
{
    const CZDSN dsn = m_document->GetDSN();
    // Without a data source, pane 0 is cleared and greyed out, and the driver pane is emptied.
    if (!dsn.IsValid()) {
        m_status[0]->clear();
        m_status[0]->setEnabled(false);
        m_status[1]->clear();
    } else {
        // What the registry learnt at the connect: the driver is not asked while a run may use it.
        const CZDatabase* database = m_connections.GetDatabase(dsn);
        // For example, a data source named Lager with DBMS name X shows "Lager (X, verbunden)".
        // Connected without a DBMS name it shows "Lager (verbunden)", and unconnected "Lager
        // (nicht verbunden)".
        QString dbms = database ? m_connections.GetDBMSName(dsn) : QString();
        if (!dbms.isEmpty())
            dbms += QStringLiteral(", ");
        m_status[0]->setEnabled(true);
        m_status[0]->setText(dsn.GetDSN()
                             + (database ? QStringLiteral(" (%1verbunden)").arg(dbms)
                                         : QStringLiteral(" (%1nicht verbunden)").arg(dbms)));
        // The driver manager is asked once per data source, not at every refresh.
        if (m_driverFor != dsn.GetAsString()) {
            m_driverFor = dsn.GetAsString();
            m_driver.clear();
            KELV::ODBC::GetDriverByDataSource(dsn, m_driver);
        }
        // The cached driver is shown again on each refresh without a new lookup.
        m_status[1]->setText(m_driver);
    }
    CGridBar* grid = GetVisibleGrid();
    m_status[2]->setText(grid ? grid->GetSizeText() : QString());
    m_status[3]->setText(grid ? grid->GetPositionText() : QString());
    FindAction(QStringLiteral("outputPane"))->setChecked(m_output->isVisible());
    UpdateTransactionState();
}

bool CSQLChildFrame::QueryClose()
{
    // During a run the user must agree both to stop it and to close the document. If the run still
    // lasts after that, the stop is requested and the close is refused for now. OnRunFinished then
    // closes the window. A close already waiting for the stop is refused again.
    if (m_running) {
        if (m_closeWhenStopped || !AgreeToStopRun() || !AgreeToCloseDocument())
            return false;
        // The run may have ended while a question was open.
        if (m_running) {
            StopRunAndClose();
            return false;
        }
        // The run ended while a question was open, so the window can close now.
        return true;
    }
    return AgreeToCloseDocument();
}

bool CSQLChildFrame::AgreeToStopRun()
{
    if (!m_running)
        return true;
    // A question of this window is open already (Escape): that one answers.
    if (m_asking)
        return false;
    return AskToCancel() == CZUserInterface::AnswerYes;
}

bool CSQLChildFrame::AgreeToCloseDocument()
{
    // m_closeAgreed remembers a yes, so a close redone after a stop does not ask again about the
    // transaction or about saving.
    if (!m_closeAgreed && !AgreeToEndTransaction())
        return false;
    if (!m_closeAgreed) {
        // Without a saveDocuments callback the mode is SaveAsk.
        const int mode = m_options.saveDocuments ? m_options.saveDocuments() : int(CSQLDoc::SaveAsk);
        m_closeAgreed = m_document->SaveModified(mode);
    }
    return m_closeAgreed;
}

void CSQLChildFrame::StopRunAndClose()
{
    if (!m_running)
        return;
    // OnRunFinished sees the flag once the worker ends and closes the window.
    m_closeWhenStopped = true;
    GetRunControl().Stop();
}

void CSQLChildFrame::closeEvent(QCloseEvent* event)
{
    if (!QueryClose()) {
        event->ignore();
        return;
    }
    // Emitted only when the close goes ahead, after every question has been answered.
    emit closing();
    // The window goes: the observers go back to their plug-ins now, not with a deferred delete
    // that may come after the plug-ins were unloaded.
    m_pluginObservers.Clear();
    m_plugins = nullptr;
    CZChildFrame::closeEvent(event);
}
