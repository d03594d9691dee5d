/*
 * The script window: an editor view of a CSQLDoc with a data-source combo box, a five-pane status
 * bar, an output dock and tabbed result-grid docks, which answers the interpreter's virtual
 * operations (grids, output, status text, wait cursor, pause, document data source) with those
 * widgets. Run hands the editor's text to RunScript inside a CRunKeepAlive, whose refresh flushes
 * the newest grid so arriving rows show while the run holds the thread. Combo, document and status
 * bar are kept in step: m_fillingCombo marks combo changes the frame makes itself, so
 * OnDSNSelected does not write them back into the document. A 250 ms timer also refreshes the
 * panes, and closing is refused during a run.
 */
#include "workbench/SQLChildFrame.h"

#include "ZDataSources.h"
#include "engine/Makros.h"
#include "engine/Report.h"
#include "odbc/Database.h"
#include "ui/StatusLabel.h"
#include "workbench/GridBar.h"
#include "workbench/OutputBar.h"
#include "workbench/RunKeepAlive.h"
#include "workbench/SQLConnections.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLSettingsPP.h"
#include "workbench/SQLView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include <sql.h>
#include <sqlext.h>

// Every report the interpreter sends through m_receiver ends up in the output pane.
void CSQLChildFrame::Receiver::ReceiveReport(const CZReport& report)
{
    m_frame.m_output->AddReport(report);
}

CSQLChildFrame::CSQLChildFrame(CSQLConnections& connections, const Options& options, const ObserverFactory& plugins,
                               QWidget* parent)
    : CZChildFrame(parent), CSQLInterpreter(connections, &m_receiver), m_receiver(*this), m_options(options),
      m_document(std::make_unique<CSQLDoc>()), m_output(new COutputBar(this)), m_settingsPage(new CSQLSettingsPP),
      m_dsnCombo(new QComboBox), m_statusTimer(new QTimer(this))
{
    setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AnimatedDocks);
    setDockNestingEnabled(false);

    // Each callback reads the document's data source when it is called, so a later change of data
    // source needs no rewiring of the view.
    CSQLView::Host host;
    host.run = [this](const QString& text, int checkOnly) { Run(text, checkOnly); };
    host.readerKeywords = [this] {
        QStringList keywords;
        GetKeywords(keywords);
        return keywords;
    };
    // True only when the connection registry holds an open connection for the document's current
    // data source.
    host.connected = [this] { return Connections().GetDatabase(GetDocumentDSN()) != nullptr; };
    host.driverKeywords = [this] { return Connections().GetKeywords(GetDocumentDSN()); };
    host.tableNames = [this] { return Connections().GetTableNames(GetDocumentDSN()); };
    host.columnNames = [this] { return Connections().GetColumnNames(GetDocumentDSN()); };
    host.dsnAdded = [this](const CZDSN& dsn) { OnDSNAdded(dsn); };
    // A removed data source is left out of the refilled combo, and the document gives it up if it
    // was using it.
    host.dsnRemoved = [this](const CZDSN& dsn) { FillDataSources(dsn); };
    host.connectionChanged = [this] { UpdateStatus(); };
    host.info = [this](const QString& text) { Info(text, 0); };
    m_view = new CSQLView(m_document.get(), host, m_options.editor, this);
    setCentralWidget(m_view);

    QToolBar* toolBar = addToolBar(QStringLiteral("SQL Client Toolbar"));
    toolBar->setObjectName(QStringLiteral("SQL Client Toolbar"));
    m_dsnCombo->setObjectName(QStringLiteral("dsnCombo"));
    m_dsnCombo->setMinimumContentsLength(28);
    m_dsnCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    toolBar->addWidget(m_dsnCombo);
    // This also fires when the frame itself clears or fills the combo; OnDSNSelected ignores those
    // changes through m_fillingCombo.
    connect(m_dsnCombo, &QComboBox::currentIndexChanged, this, [this](int index) { OnDSNSelected(index); });
    connect(m_document.get(), &CSQLDoc::DSNChanged, this, [this] { DocumentDSNChanged(); });

    // Each pane grows with its text ("1000000 Zeilen, 5 Spalten") and gives way in a narrow window.
    const int widths[] = {0, 180, 140, 140, 140};
    // Pane 0 (data source and connection) stretches on the left, width 0; panes 1 to 4 (driver,
    // grid size, grid position, run status) are permanent on the right, as UpdateStatus and
    // SetStatusText index them.
    for (int i = 0; i < 5; ++i) {
        auto* pane = new CZStatusLabel(widths[i]);
        pane->setObjectName(QStringLiteral("status%1").arg(i));
        if (i == 0)
            statusBar()->addWidget(pane, 1);
        else
            statusBar()->addPermanentWidget(pane);
        m_status.append(pane);
    }
    m_status[4]->setText(QStringLiteral("Bereit"));

    m_output->SetAutoShow(m_options.console.m_autoShowLocal);
    addDockWidget(Qt::BottomDockWidgetArea, m_output);
    // The output pane observes the reader like each grid; plug-in observers follow it and are
    // removed and deleted again in the destructor.
    AddObserver(m_output);
    if (plugins) {
        m_pluginObservers = plugins();
        for (CZRecordsetObserver* observer : std::as_const(m_pluginObservers))
            AddObserver(observer);
    }

    RunSettings settings;
    settings.gridView = m_options.grid.m_autoShow;
    settings.outputPane = m_options.console.m_autoShowLocal;
    // A negative MaxRows option becomes 0, which means no row limit; for example -5 gives 0.
    settings.maxRows = qMax(0, m_options.grid.m_maxRows);
    SetRunSettings(settings);

    QAction* closeGrids = AddAction(QStringLiteral("closeGrids"), QStringLiteral("Ergebnis-Fenster schließen"),
                                    [this] { OnCloseGrids(); });
    // Stays disabled until CreateGrid makes the first grid.
    closeGrids->setEnabled(false);
    QAction* output = AddAction(QStringLiteral("outputPane"), QStringLiteral("Ausgabefenster"), [this] { OnToggleOutput(); });
    output->setCheckable(true);
    AddAction(QStringLiteral("properties"), QStringLiteral("Eigenschaften"), [this] { OnProperties(); });

    FillDataSources();
    m_view->OnInitialUpdate();
    connect(m_statusTimer, &QTimer::timeout, this, [this] { UpdateStatus(); });
    // Besides this timer, the panes are refreshed after each run, after data-source changes and
    // when a grid's current cell moves.
    m_statusTimer->start(250);
    UpdateStatus();
    setWindowTitle(m_document->GetTitle());
}

CSQLChildFrame::~CSQLChildFrame()
{
    // Each grid's model leaves the reader before its bar is deleted, and m_gridBars is emptied
    // first so it never holds a deleted bar.
    const QList<CGridBar*> bars = m_gridBars;
    for (CGridBar* bar : bars)
        RemoveObserver(bar->GetModel());
    m_gridBars.clear();
    qDeleteAll(bars);
    RemoveObserver(m_output);
    // Plug-in observers belong to their plug-ins: each leaves the reader first, then is asked to
    // go (one that deletes itself must not be touched afterwards).
    for (CZRecordsetObserver* observer : std::as_const(m_pluginObservers)) {
        RemoveObserver(observer);
        observer->Delete();
    }
    // The settings page has no parent (OnProperties takes it back from each sheet), so the frame
    // deletes it itself.
    delete m_settingsPage;
}

// Actions are direct children of the frame, which is what FindAction searches by object name.
QAction* CSQLChildFrame::AddAction(const QString& name, const QString& text, const std::function<void()>& slot)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
    return action;
}

QAction* CSQLChildFrame::FindAction(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

// A failed open leaves title and combo as they were; after success the combo is refilled because
// the document may have taken $(.ActiveDSN) while opening.
bool CSQLChildFrame::OpenDocument(const QString& path, QString& error)
{
    if (!m_document->OnOpenDocument(path, error))
        return false;
    setWindowTitle(m_document->GetTitle());
    FillDataSources();
    return true;
}

// The keep-alive lives in its own scope so that its destructor, which restores the previous
// user-interface service and posts the held input, runs before m_running is cleared; m_keepAlive
// points to it only during RunScript, for Pause.
void CSQLChildFrame::Run(const QString& text, int checkOnly)
{
    // A second run cannot start while one is going on: input waits until the run has ended.
    if (m_running)
        return;
    m_running = true;
    {
        // Only the newest grid, the last one CreateGrid made, is flushed at each refresh.
        CRunKeepAlive keepAlive([this] {
            if (!m_gridBars.isEmpty())
                m_gridBars.last()->GetModel()->Flush();
        });
        m_keepAlive = &keepAlive;
        RunScript(text, checkOnly);
        m_keepAlive = nullptr;
    }
    m_running = false;
    UpdateStatus();
    update();
}

void CSQLChildFrame::ClearOutput()
{
    m_output->Clear();
}

void CSQLChildFrame::ShowOutputPane()
{
    m_output->show();
    m_output->raise();
}

CZRecordsetObserver* CSQLChildFrame::CreateGrid(const QString& title, int maxRows)
{
    // Without delete-on-close, closing a grid's tab only hides it; the bar stays in m_gridBars
    // until DestroyGrids deletes it. The first grid joins the output pane's tab group, each later
    // one joins the previous grid's.
    auto* bar = new CGridBar(title, maxRows, m_options.configFile, this);
    bar->setAttribute(Qt::WA_DeleteOnClose, false);
    addDockWidget(Qt::BottomDockWidgetArea, bar);
    tabifyDockWidget(m_gridBars.isEmpty() ? static_cast<QDockWidget*>(m_output) : m_gridBars.last(), bar);
    m_gridBars.append(bar);
    FindAction(QStringLiteral("closeGrids"))->setEnabled(true);
    // Moving the current cell updates the position pane at once.
    connect(bar->GetView()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateStatus(); });
    return bar->GetModel();
}

void CSQLChildFrame::ShowGrid(CZRecordsetObserver* grid)
{
    // A grid that belongs to no bar is ignored.
    for (CGridBar* bar : std::as_const(m_gridBars)) {
        if (bar->GetModel() == grid) {
            bar->show();
            bar->raise();
        }
    }
}

// Grids without a bar are skipped; each bar is taken out of the dock area before it is deleted,
// and the close action is enabled only while some bar is left.
void CSQLChildFrame::DestroyGrids(const QList<CZRecordsetObserver*>& grids)
{
    for (CZRecordsetObserver* grid : grids) {
        for (qsizetype i = 0; i < m_gridBars.size(); ++i) {
            if (m_gridBars.at(i)->GetModel() == grid) {
                CGridBar* bar = m_gridBars.takeAt(i);
                removeDockWidget(bar);
                delete bar;
                break;
            }
        }
    }
    FindAction(QStringLiteral("closeGrids"))->setEnabled(!m_gridBars.isEmpty());
}

// The models leave the reader here because DestroyGrids expects them to have left it already.
void CSQLChildFrame::OnCloseGrids()
{
    QList<CZRecordsetObserver*> grids;
    for (CGridBar* bar : std::as_const(m_gridBars)) {
        RemoveObserver(bar->GetModel());
        grids.append(bar->GetModel());
    }
    DestroyGrids(grids);
    UpdateStatus();
}

void CSQLChildFrame::OnToggleOutput()
{
    m_output->setVisible(!m_output->isVisible());
    FindAction(QStringLiteral("outputPane"))->setChecked(m_output->isVisible());
}

QString CSQLChildFrame::GetTitle() const
{
    return windowTitle();
}

QString CSQLChildFrame::GetSettingsTitle() const
{
    return QStringLiteral("Eigenschaften zur SQL-Ausführung (%1)").arg(windowTitle());
}

// The sheet borrows the one settings page; the page is filled from the current run settings, and
// Cancel leaves them unchanged.
void CSQLChildFrame::OnProperties()
{
    QDialog sheet(this);
    sheet.setWindowTitle(GetSettingsTitle());
    auto* tabs = new QTabWidget(&sheet);
    m_settingsPage->SetSettings(GetRunSettings());
    tabs->addTab(m_settingsPage, m_settingsPage->windowTitle());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &sheet);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, &sheet, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
    auto* layout = new QVBoxLayout(&sheet);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    if (sheet.exec() == QDialog::Accepted)
        SetRunSettings(m_settingsPage->GetSettings(GetRunSettings()));
    // The page outlives the sheet.
    tabs->removeTab(0);
    // Removing the tab and the parent keeps the sheet's destruction at return from deleting the
    // page.
    m_settingsPage->setParent(nullptr);
}

void CSQLChildFrame::SetStatusText(const QString& text)
{
    CSQLInterpreter::SetStatusText(text);
    m_status[4]->setText(text);
    // Painting now lets the text show even while a run holds the thread between keep-alive
    // refreshes.
    m_status[4]->repaint();
}

// m_waitCursor lets repeated Begin calls push only one override cursor, so one End restores it;
// End without Begin does nothing.
void CSQLChildFrame::BeginWaitCursor()
{
    if (!m_waitCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
}

void CSQLChildFrame::EndWaitCursor()
{
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
    m_waitCursor = false;
}

// The refresh counts towards the pause: Pause(100) with a 30 ms refresh sleeps 70 ms, and a
// refresh of 100 ms or more leaves no sleep. Outside a run it only sleeps.
void CSQLChildFrame::Pause(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    if (m_keepAlive)
        m_keepAlive->Refresh();
    const qint64 left = milliseconds - clock.elapsed();
    if (left > 0)
        QThread::msleep(static_cast<unsigned long>(left));
}

QString CSQLChildFrame::GetDocumentPath() const
{
    return m_document->GetPathName();
}

CZDSN CSQLChildFrame::GetDocumentDSN() const
{
    return m_document->GetDSN();
}

void CSQLChildFrame::SetDocumentDSN(const CZDSN& dsn)
{
    // The views hear of the change, and the reports name the new data source.
    m_document->SetDSN(dsn, true);
    GetReport().SetSource(dsn.GetAsString());
}

QStringList CSQLChildFrame::GetOdbcKeywords() const
{
    QStringList keywords;
    for (const QString& word : m_options.editor.m_keywords)
        keywords.append(word.toUpper());
    return keywords;
}

// A removed source is dropped from the list. If the document's source is invalid or was removed,
// it falls back to $(.ActiveDSN) unless that was removed too, then to the first listed source,
// else an invalid one. A shown source missing from the list is appended; an invalid one leaves
// index -1 and no selection.
void CSQLChildFrame::FillDataSources(const CZDSN& removed)
{
    const QString gone = removed.IsValid() ? removed.GetAsString() : QString();
    QList<CZDSN> sources;
    KELV::ODBC::GetDataSources(sources);
    // The driver manager may still list what was just removed.
    sources.erase(std::remove_if(sources.begin(), sources.end(),
                                 [&gone](const CZDSN& dsn) { return !gone.isEmpty() && dsn.GetAsString() == gone; }),
                  sources.end());
    m_fillingCombo = true;
    m_dsnCombo->clear();
    for (const CZDSN& dsn : std::as_const(sources))
        m_dsnCombo->addItem(dsn.GetAsString());
    CZDSN shown = m_document->GetDSN();
    if (!shown.IsValid() || (!gone.isEmpty() && shown.GetAsString() == gone)) {
        CZDSN active(LE::MAKROS::Makro(QStringLiteral("$(.ActiveDSN)")));
        if (!gone.isEmpty() && active.GetAsString() == gone)
            active = CZDSN();
        shown = active.IsValid() ? active : (sources.isEmpty() ? CZDSN() : sources.first());
        // Without a valid data source of its own, the document takes this one, quietly.
        m_document->SetDSN(shown, false);
    }
    int index = m_dsnCombo->findText(shown.GetAsString());
    if (index < 0 && shown.IsValid()) {
        m_dsnCombo->addItem(shown.GetAsString());
        index = m_dsnCombo->count() - 1;
    }
    m_dsnCombo->setCurrentIndex(index);
    m_fillingCombo = false;
    GetReport().SetSource(m_document->GetDSN().GetAsString());
    if (!gone.isEmpty()) {
        // Only after a removal can the view's keywords and the connection panes be stale.
        m_view->UpdateSyntaxHighlighter();
        UpdateStatus();
    }
}

// The guard matters because adding the first item to an empty combo makes it current, which would
// otherwise set the document's data source.
void CSQLChildFrame::OnDSNAdded(const CZDSN& dsn)
{
    if (dsn.IsValid() && m_dsnCombo->findText(dsn.GetAsString()) < 0) {
        m_fillingCombo = true;
        m_dsnCombo->addItem(dsn.GetAsString());
        m_fillingCombo = false;
    }
}

// A user's choice goes into the document with notification, which also calls DocumentDSNChanged
// through its signal, then DSNChosen is emitted.
void CSQLChildFrame::OnDSNSelected(int index)
{
    if (m_fillingCombo || index < 0)
        return;
    m_document->SetDSN(CZDSN(m_dsnCombo->itemText(index)), true);
    emit DSNChosen();
}

// A data source not in the combo is appended; an empty name leaves index -1, which clears the
// selection, and the guard keeps it from going back to the document.
void CSQLChildFrame::DocumentDSNChanged()
{
    const QString name = m_document->GetDSN().GetAsString();
    int index = m_dsnCombo->findText(name);
    m_fillingCombo = true;
    if (index < 0 && !name.isEmpty()) {
        m_dsnCombo->addItem(name);
        index = m_dsnCombo->count() - 1;
    }
    m_dsnCombo->setCurrentIndex(index);
    m_fillingCombo = false;
    GetReport().SetSource(name);
    UpdateStatus();
}

// Empty without an open connection or when the driver reports an error. The buffer size is given
// in bytes, and the name is read up to its terminating zero.
QString CSQLChildFrame::DBMSName(CDatabase* database)
{
    if (!database || !database->IsOpen())
        return QString();
    SQLWCHAR buffer[256] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfoW(database->GetHDBC(), SQL_DBMS_NAME, buffer, SQLSMALLINT(sizeof(buffer)), &length);
    if (!SQL_SUCCEEDED(rc))
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer));
}

// A bar with some exposed region wins; otherwise the newest bar not hidden counts, or null when
// there are none.
CGridBar* CSQLChildFrame::GetVisibleGrid() const
{
    for (CGridBar* bar : m_gridBars) {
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
    if (!dsn.IsValid()) {
        m_status[0]->clear();
        m_status[0]->setEnabled(false);
        m_status[1]->clear();
    } else {
        CDatabase* database = Connections().GetDatabase(dsn);
        QString dbms = DBMSName(database);
        if (!dbms.isEmpty())
            dbms += QStringLiteral(", ");
        m_status[0]->setEnabled(true);
        // With an empty DBMS name this reads "<dsn> (verbunden)", with a name "<dsn> (<name>,
        // verbunden)".
        m_status[0]->setText(dsn.GetDSN()
                             + (database ? QStringLiteral(" (%1verbunden)").arg(dbms)
                                         : QStringLiteral(" (%1nicht verbunden)").arg(dbms)));
        // The driver manager is asked once per data source, not at every refresh.
        if (m_driverFor != dsn.GetAsString()) {
            m_driverFor = dsn.GetAsString();
            m_driver.clear();
            KELV::ODBC::GetDriverByDataSource(dsn, m_driver);
        }
        m_status[1]->setText(m_driver);
    }
    CGridBar* grid = GetVisibleGrid();
    m_status[2]->setText(grid ? grid->GetSizeText() : QString());
    m_status[3]->setText(grid ? grid->GetPositionText() : QString());
    FindAction(QStringLiteral("outputPane"))->setChecked(m_output->isVisible());
}

// Refused during a run. Once the document's save question has been agreed to, later calls do not
// ask again; without a saveDocuments callback the mode is SaveAsk.
bool CSQLChildFrame::QueryClose()
{
    if (m_running)
        return false;
    if (!m_closeAgreed) {
        const int mode = m_options.saveDocuments ? m_options.saveDocuments() : int(CSQLDoc::SaveAsk);
        m_closeAgreed = m_document->SaveModified(mode);
    }
    return m_closeAgreed;
}

// Ignoring the event keeps the window open when QueryClose refuses.
void CSQLChildFrame::closeEvent(QCloseEvent* event)
{
    if (!QueryClose()) {
        event->ignore();
        return;
    }
    CZChildFrame::closeEvent(event);
}
