/*
 * Hosts a result grid in a dockable pane: a table view over a CGridModel, a toolbar of navigation
 * and copy actions, a filter row, context menus for copy formats and column widths, and saving to
 * a file in the background. CGridModel colours edited and coloured cells and passes its result
 * notifications back to the bar. The bounding block of the selection drives navigation, copying
 * and UpdateActions. A save moves a copy of all rows into a worker thread, which reports through
 * atomics and ends with a queued call to SaveFinished.
 */
#include "workbench/GridBar.h"

#include "engine/Report.h"
#include "engine/UserInterface.h"
#include "shell/StatusChannel.h"
#include "workbench/LocalKeys.h"
#include "workbench/SearchActions.h"
#include "ui/LookColours.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

namespace {

// Red is read from the lowest byte, green from the next and blue from the third, so 0x0000FF gives
// pure red.
QColor FromRgb(unsigned long rgb)
{
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// A cell's background once it was changed in the grid.
const QColor ChangedColour(255, 236, 140);

// Escape in a cell editor undoes the edit; without this the window's Escape (cancel the run)
// would take the key first.
class CCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Accepting the override tells Qt that the editor takes Escape itself, so no shortcut fires
    // and the key press reaches the delegate's own handling.
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }
};

// Cells visited between two looks at the Escape key.
constexpr qint64 SearchBlock = 4096;

// Find next in grid coordinates (header row and row-number column included), cell by cell along
// the rows: from the cell after the focus cell towards the end, or from the one before it towards
// the top; without a usable focus cell from the first (last) cell. No wrap-around. `step` runs
// between blocks of cells and answers true to cancel.
bool FindCell(const CResultGrid& grid, const CSearchParams& params, int focusRow, int focusColumn,
              const std::function<bool()>& step, int& foundRow, int& foundColumn)
{
    // One extra column for the row numbers and one extra row for the header: 3 data columns and 10
    // shown rows give 4 columns and 44 cells.
    const qint64 columns = grid.GetStore().GetColumnCount() + 1;
    const qint64 cells = (grid.GetShownRows() + 1) * columns;
    // Only the row-number column exists, so there is no data cell to search.
    if (columns == 1)
        return false;
    const int direction = params.m_searchUp ? -1 : 1;
    qint64 cell = direction > 0 ? 0 : cells - 1;
    // The focus cell is turned into a linear index and the search starts one step past it: focus
    // (2,1) with 4 columns gives cell 9, so a forward search starts at 10.
    if (focusRow >= 0 && focusColumn >= 0 && focusRow * columns + focusColumn < cells)
        cell = focusRow * columns + focusColumn + direction;
    for (qint64 visited = 1; cell >= 0 && cell < cells; cell += direction, ++visited) {
        // visited starts at 1, so step runs at the 4096th cell and every 4096 cells after that,
        // never before the first block is done.
        if (visited % SearchBlock == 0 && step())
            return false;
        // Row and column come back from the linear index: cell 10 with 4 columns is row 2, column
        // 2.
        const int row = int(cell / columns);
        const int column = int(cell % columns);
        if (params.Matches(grid.GridText(row, column))) {
            foundRow = row;
            foundColumn = column;
            return true;
        }
    }
    return false;
}

}

// The model keeps a reference to the bar that owns it and reports to it.
CGridModel::CGridModel(CGridBar& bar, int maxRows) : CResultGrid(maxRows), m_bar(bar) {}

QVariant CGridModel::data(const QModelIndex& index, int role) const
{
    // An edited cell's marking wins over the row colours from the options.
    if (role == Qt::BackgroundRole && IsEdited(index.row(), index.column()))
        return LookColours::Background(ChangedColour, QApplication::palette());
    if (role == Qt::FontRole && IsEdited(index.row(), index.column())) {
        QFont font = QApplication::font();
        font.setItalic(true);
        return font;
    }
    if (role == Qt::BackgroundRole) {
        // A negative colour means the cell has none, and the view's default background is used.
        const long colour = CellColour(index.row(), index.column());
        // The row colours are chosen for a light look; a dark one gets them darkened.
        return colour < 0 ? QVariant()
                          : QVariant(LookColours::Background(FromRgb((unsigned long)colour), QApplication::palette()));
    }
    return CResultGrid::data(index, role);
}

// These three overrides are how the model's notifications reach the bar.
void CGridModel::ReloadOptions()
{
    m_bar.ReloadOptions();
}

void CGridModel::ResultEnded(bool hasRows)
{
    m_bar.ResultEnded(hasRows);
}

void CGridModel::OrderChanged()
{
    m_bar.OrderChanged();
}

CGridBar::CGridBar(const QString& title, int maxRows, const COptionsGrid& options, QWidget* parent,
                   CHostKeys hostKeys)
    : CZDockablePane(title, parent), m_model(std::make_unique<CGridModel>(*this, maxRows)),
      m_view(new CGridView), m_toolBar(new QToolBar(QStringLiteral("Grid"))), m_options(options),
      m_hostKeys(std::move(hostKeys)),
      m_filter(new QLineEdit), m_filterColumn(new QComboBox), m_orderState(new QLabel), m_filterTimer(new QTimer(this)),
      m_contextMenu(new QMenu(this)), m_saveTimer(new QTimer(this))
{
    setObjectName(title);
    m_model->SetName(title);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(4, 2, 4, 2);
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"));
    filterLabel->setBuddy(m_filter);
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setAccessibleName(QStringLiteral("Filter"));
    m_filter->setPlaceholderText(QStringLiteral("Wörter, die in der Zeile vorkommen"));
    m_filter->setClearButtonEnabled(true);
    m_filterColumn->setObjectName(QStringLiteral("filterColumn"));
    m_filterColumn->setAccessibleName(QStringLiteral("Filterspalte"));
    m_filterColumn->setToolTip(QStringLiteral("Die Spalte, in der die Wörter vorkommen müssen"));
    m_filterColumn->addItem(QStringLiteral("Alle Spalten"));
    m_orderState->setObjectName(QStringLiteral("orderState"));
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_filter, 1);
    filterRow->addWidget(m_filterColumn);
    filterRow->addWidget(m_orderState);
    layout->addLayout(filterRow);
    layout->addWidget(m_view);
    setWidget(content);
    // Typing goes on undisturbed; the filter follows after a short pause.
    m_filterTimer->setSingleShot(true);
    // Combined with the single shot, each keystroke restarts the 250 ms wait, so the filter runs
    // once typing pauses.
    m_filterTimer->setInterval(250);
    connect(m_filterTimer, &QTimer::timeout, this, [this] { ApplyFilter(); });
    // Return and a change of column apply the filter at once, without waiting for the timer.
    connect(m_filter, &QLineEdit::textChanged, m_filterTimer, qOverload<>(&QTimer::start));
    connect(m_filter, &QLineEdit::returnPressed, this, [this] { ApplyFilter(); });
    connect(m_filterColumn, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });

    m_view->setObjectName(QStringLiteral("Grid"));
    m_view->setModel(m_model.get());
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    // A changed cell stays in the grid; nothing is written to the database.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The view owns the delegate, which handles Escape as described above.
    m_view->setItemDelegate(new CCellDelegate(m_view));
    m_view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Uniform row heights: the view never measures millions of rows.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed height of the font plus 6 pixels for every row.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    m_view->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setToolTip(
        QStringLiteral("Klick: aufsteigend sortieren, noch einmal: absteigend, ein drittes Mal: wie geliefert"));
    // Each click moves the model's sort for that column one step; the model then reports
    // OrderChanged, which sets the header indicator.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_model->CycleSort(column);
    });
    // Focusing the pane focuses the grid, which the pane-local shortcuts depend on.
    setFocusProxy(m_view);

    AddAction(QStringLiteral("first"), QStringLiteral("Erster Datensatz"), QKeySequence(Qt::CTRL | Qt::Key_Home),
              &CGridBar::OnFirst);
    AddAction(QStringLiteral("previous"), QStringLiteral("Vorheriger Datensatz"), QKeySequence(Qt::CTRL | Qt::Key_Up),
              &CGridBar::OnPrevious);
    AddAction(QStringLiteral("next"), QStringLiteral("Nächster Datensatz"), QKeySequence(Qt::CTRL | Qt::Key_Down),
              &CGridBar::OnNext);
    AddAction(QStringLiteral("last"), QStringLiteral("Letzter Datensatz"), QKeySequence(Qt::CTRL | Qt::Key_End),
              &CGridBar::OnLast);
    QAction* clear = AddAction(QStringLiteral("clear"), QStringLiteral("Ansicht löschen"), QKeySequence(),
                               &CGridBar::OnClearView);
    clear->setIconText(QStringLiteral("&Löschen"));
    AddAction(QStringLiteral("copy"), QStringLiteral("Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C), &CGridBar::OnCopy);
    // "Speichern" copies as well: a grid has no file of its own.
    AddAction(QStringLiteral("save"), QStringLiteral("Speichern"), QKeySequence(Qt::CTRL | Qt::Key_S), &CGridBar::OnCopy);
    // Taken off the toolbar only: the action stays a child and an action of the pane, so its key
    // still works and FindAction still finds it.
    m_toolBar->removeAction(FindAction(QStringLiteral("save")));
    AddAction(QStringLiteral("saveAs"), QStringLiteral("Ergebnis speichern unter..."), QKeySequence(), &CGridBar::OnSaveAs)
        ->setToolTip(QStringLiteral("Alle Zeilen des Grids als CSV, JSON oder TSV speichern"));
    m_contextMenu->setObjectName(QStringLiteral("gridMenu"));
    m_contextMenu->addAction(FindAction(QStringLiteral("copy")));
    QMenu* copyAs = m_contextMenu->addMenu(QStringLiteral("Kopieren als"));
    copyAs->setObjectName(QStringLiteral("copyAs"));
    const struct
    {
        const char* name;
        const char* text;
        CResultGrid::CopyFormat format;
    } copyFormats[] = {{"copyCsv", "CSV", CResultGrid::CopyFormat::Csv},
                       {"copyMarkdown", "Markdown-Tabelle", CResultGrid::CopyFormat::Markdown},
                       {"copyJson", "JSON", CResultGrid::CopyFormat::Json},
                       {"copyInsert", "SQL INSERT", CResultGrid::CopyFormat::Insert}};
    for (const auto& entry : copyFormats) {
        QAction* action = copyAs->addAction(QString::fromUtf8(entry.text));
        action->setObjectName(QString::fromLatin1(entry.name));
        // Each menu action captures its own format by value.
        const CResultGrid::CopyFormat format = entry.format;
        connect(action, &QAction::triggered, this, [this, format] { CopyAs(format); });
    }
    // FindAction searches recursively, so it also finds actions that belong to the submenu.
    FindAction(QStringLiteral("copyInsert"))
        ->setStatusTip(QStringLiteral("Nur für das Ergebnis einer Abfrage auf eine einzelne Tabelle"));
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(FindAction(QStringLiteral("saveAs")));
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Enable states are brought up to date before the menu shows.
        UpdateActions();
        m_contextMenu->popup(m_view->viewport()->mapToGlobal(pos));
    });
    // The worker thread only counts in an atomic; this timer copies that count into the progress
    // dialog on the GUI thread every 100 ms.
    m_saveTimer->setInterval(100);
    connect(m_saveTimer, &QTimer::timeout, this, [this] {
        if (m_saveProgress)
            m_saveProgress->setValue(m_saveDone.load());
    });
    new CSearchActions(*this, *this);
    const QString sizeTexts[] = {QStringLiteral("Automatisch anpassen (an Überschrift)"),
                                 QStringLiteral("Automatisch anpassen (an Daten)"),
                                 QStringLiteral("Automatisch anpassen (an Überschrift + Daten)")};
    auto* widthMenu = new QMenu(QStringLiteral("Spaltenbreite"), this);
    widthMenu->setObjectName(QStringLiteral("Tabelle"));
    // Modes 1 to 3 are AutoSize's header, data, and header-plus-data widths.
    for (int mode = 1; mode <= 3; ++mode) {
        QAction* action = widthMenu->addAction(sizeTexts[mode - 1]);
        action->setObjectName(QStringLiteral("autoSize%1").arg(mode));
        connect(action, &QAction::triggered, this, [this, mode] { AutoSize(mode); });
    }
    connect(m_view->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            [this, widthMenu](const QPoint& pos) {
                widthMenu->popup(m_view->horizontalHeader()->viewport()->mapToGlobal(pos));
            });

    // The pane's keys win over the main window's while the grid has the focus ("Speichern" copies).
    (new CLocalKeys(m_view))->AddActionsOf(this);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    // Search positions are in grid coordinates, one past the model's because of
                    // the header row and the number column: model cell (0,0) is (1,1).
                    m_searchRow = current.row() + 1;
                    m_searchColumn = current.column() + 1;
                }
                UpdateActions();
            });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
    connect(m_model.get(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateActions(); });
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] {
        // After a reset the next search starts from the first or last cell, because FindCell
        // treats a negative focus as no focus.
        m_searchRow = m_searchColumn = -1;
        UpdateActions();
    });
    // A new or renamed header changes the column choices of the filter.
    connect(m_model.get(), &QAbstractItemModel::headerDataChanged, this, [this] { FillFilterColumns(); });
    UpdateActions();
}

CGridBar::~CGridBar()
{
    // A save reads the model's rows: it ends before they go.
    if (m_saveThread.joinable()) {
        // The cancel flag asks GridExport::Save to stop before the join waits for it.
        m_saveCancel.store(true);
        m_saveThread.join();
    }
    // The view lets go of the model before the model goes.
    m_view->setModel(nullptr);
}

QAction* CGridBar::AddAction(const QString& name, const QString& text, const QKeySequence& key,
                             void (CGridBar::*slot)())
{
    QAction* action = m_toolBar->addAction(text);
    action->setObjectName(name);
    // An empty key sequence declares no key at all.
    m_hostKeys.Declare(action, key.isEmpty() ? QList<QKeySequence>() : QList<QKeySequence>{key});
    // The action's keys apply only while the focus is inside this pane.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
    return action;
}

QAction* CGridBar::FindAction(const QString& name) const
{
    // findChild searches recursively, so it finds actions whose parent is the toolbar or a menu.
    return findChild<QAction*>(name);
}

void CGridBar::ReloadOptions()
{
    ApplyOptions();
    // A new result: the filter of the last one does not apply.
    const QSignalBlocker blockEdit(m_filter);
    // Both blockers keep clear() and the column refill from starting the timer or calling
    // ApplyFilter; the timer is stopped as well in case a keystroke had already started it.
    const QSignalBlocker blockColumn(m_filterColumn);
    m_filter->clear();
    m_filterTimer->stop();
    FillFilterColumns();
}

void CGridBar::FillFilterColumns()
{
    const int columns = m_model->GetStore().GetColumnCount();
    const QSignalBlocker block(m_filterColumn);
    const int current = m_filterColumn->currentIndex();
    // Entry 0 is "Alle Spalten" and entry c+1 is column c; extra entries from a wider earlier
    // result are removed from the end.
    while (m_filterColumn->count() > columns + 1)
        m_filterColumn->removeItem(m_filterColumn->count() - 1);
    for (int c = 0; c < columns; ++c) {
        const QString name = m_model->GetColumnName(c);
        if (c + 1 < m_filterColumn->count())
            m_filterColumn->setItemText(c + 1, name);
        else
            m_filterColumn->addItem(name);
    }
    // The chosen column is kept while it still exists; with 5 entries, index 7 falls back to 0.
    m_filterColumn->setCurrentIndex(current >= 0 && current < m_filterColumn->count() ? current : 0);
}

void CGridBar::ApplyFilter()
{
    m_filterTimer->stop();
    // Entry 0 becomes -1, which is passed to the model for "all columns".
    m_model->SetFilter(m_filter->text(), m_filterColumn->currentIndex() - 1);
}

void CGridBar::OrderChanged()
{
    QHeaderView* header = m_view->horizontalHeader();
    const int column = m_model->GetSortColumn();
    // A negative sort column means unsorted, so the indicator is hidden.
    header->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        header->setSortIndicator(column, m_model->GetSort() == CResultGrid::Sort::Descending ? Qt::DescendingOrder
                                                                                              : Qt::AscendingOrder);
    if (m_model->IsOrdering())
        m_orderState->setText(QStringLiteral("Wird sortiert..."));
    else if (!m_filter->text().trimmed().isEmpty())
        m_orderState->setText(QStringLiteral("%1 von %2 Zeilen").arg(m_model->GetShownRows()).arg(m_model->GetHeldRows()));
    else
        m_orderState->clear();
    UpdateActions();
}

void CGridBar::ApplyOptions()
{
    CResultGrid::Colours colours;
    colours.enabled = m_options.m_enableColors;
    colours.bkg1 = m_options.m_colorBkg1;
    colours.bkg2 = m_options.m_colorBkg2;
    colours.null = m_options.m_colorNull;
    m_model->SetColours(colours);
    // Only a repaint is needed; the model supplies the new colours through data().
    m_view->viewport()->update();
}

void CGridBar::ResultEnded(bool hasRows)
{
    // The option uses the same mode numbers as the width menu; 0 or less switches automatic sizing
    // off.
    if (m_options.m_autoSize > 0) {
        ::SetStatusText(QStringLiteral("Spaltengröße automatisch anpassen..."));
        AutoSize(m_options.m_autoSize);
    }
    UpdateActions();
    if (hasRows && m_options.m_autoShow) {
        show();
        raise();
    }
    ::SetStatusText(QStringLiteral("Bereit."));
}

void CGridBar::UpdateActions()
{
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool block = SelectedBlock(top, left, bottom, right);
    const int rows = m_model->GetShownRows();
    // Moving up needs a block that is not at the top, and moving down needs one that is not at the
    // last row: with 10 rows, a block over rows 8–9 disables next and last.
    FindAction(QStringLiteral("first"))->setEnabled(block && top > 0);
    FindAction(QStringLiteral("previous"))->setEnabled(block && top > 0);
    FindAction(QStringLiteral("next"))->setEnabled(block && bottom < rows - 1);
    FindAction(QStringLiteral("last"))->setEnabled(block && bottom < rows - 1);
    // Clearing is disabled during a save, as OnClearView also checks.
    FindAction(QStringLiteral("clear"))->setEnabled(rows > 0 && !IsSaving());
    FindAction(QStringLiteral("copy"))->setEnabled(block);
    FindAction(QStringLiteral("save"))->setEnabled(rows > 0);
    for (const char* name : {"copyCsv", "copyMarkdown", "copyJson"})
        FindAction(QString::fromLatin1(name))->setEnabled(block);
    // INSERT needs the name of the table the result came from.
    FindAction(QStringLiteral("copyInsert"))->setEnabled(block && !m_model->GetSourceTable().isEmpty());
    FindAction(QStringLiteral("saveAs"))
        ->setEnabled(m_model->GetHeldRows() > 0 && !m_model->IsReceiving() && !IsSaving());
}

bool CGridBar::SelectedBlock(int& top, int& left, int& bottom, int& right) const
{
    const QItemSelection selection = m_view->selectionModel()->selection();
    if (selection.isEmpty())
        return false;
    // The loop builds the bounding box of all ranges: (1,1)-(2,2) and (4,0)-(4,1) give top 1, left
    // 0, bottom 4 and right 2.
    top = left = INT_MAX;
    bottom = right = -1;
    for (const QItemSelectionRange& range : selection) {
        top = qMin(top, range.top());
        left = qMin(left, range.left());
        bottom = qMax(bottom, range.bottom());
        right = qMax(right, range.right());
    }
    return bottom >= 0;
}

void CGridBar::SelectBlock(int top, int left, int bottom, int right, int currentRow, int currentColumn)
{
    const QItemSelection selection(m_model->index(top, left), m_model->index(bottom, right));
    const QModelIndex current = m_model->index(currentRow, currentColumn);
    // The current index is set with NoUpdate first, so moving it does not change the selection
    // that the next line replaces.
    m_view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(current);
}

void CGridBar::MoveBlockTo(int newTop)
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!SelectedBlock(top, left, bottom, right))
        return;
    const int rows = m_model->GetShownRows();
    const int height = bottom - top;
    // The block is clamped so it stays inside the rows: with 10 rows and a height of 2, a
    // requested top of 9 becomes 7.
    newTop = qBound(0, newTop, qMax(0, rows - 1 - height));
    const QModelIndex current = m_view->currentIndex();
    const int shift = newTop - top;
    // The current cell moves by the same shift and stays within the rows; without one it goes to
    // the block's top-left.
    const int currentRow = current.isValid() ? qBound(0, current.row() + shift, rows - 1) : newTop;
    const int currentColumn = current.isValid() ? current.column() : left;
    SelectBlock(newTop, left, newTop + height, right, currentRow, currentColumn);
}

void CGridBar::OnFirst()
{
    MoveBlockTo(0);
}

void CGridBar::OnPrevious()
{
    int top = 0, left = 0, bottom = 0, right = 0;
    // Moves the whole block up by one row; MoveBlockTo clamps at 0.
    if (SelectedBlock(top, left, bottom, right))
        MoveBlockTo(top - 1);
}

void CGridBar::OnNext()
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SelectedBlock(top, left, bottom, right))
        MoveBlockTo(top + 1);
}

void CGridBar::OnLast()
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SelectedBlock(top, left, bottom, right))
        MoveBlockTo(m_model->GetShownRows() - 1 - (bottom - top));
}

void CGridBar::OnClearView()
{
    if (!IsSaving())
        m_model->ClearView();
}

void CGridBar::OnCopy()
{
    // A plain copy is tab-separated.
    CopyAs(CResultGrid::CopyFormat::Tsv);
}

void CGridBar::CopyAs(CResultGrid::CopyFormat format)
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!SelectedBlock(top, left, bottom, right))
        return;
    // Without a source table there is no INSERT to build, matching the disabled menu entry.
    if (format == CResultGrid::CopyFormat::Insert && m_model->GetSourceTable().isEmpty())
        return;
    QApplication::clipboard()->setText(m_model->CopyText(top, left, bottom, right, format));
}

void CGridBar::OnSaveAs()
{
    if (m_model->GetHeldRows() == 0 || m_model->IsReceiving() || IsSaving())
        return;
    const QString csv = QStringLiteral("CSV-Datei (*.csv)");
    const QString json = QStringLiteral("JSON-Datei (*.json)");
    const QString tsv = QStringLiteral("TSV-Datei (*.tsv)");
    // CSV is preselected; the file dialog writes the chosen filter back into this string.
    QString filter = csv;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Ergebnis speichern unter"), QString(),
                                                QStringList{csv, json, tsv}.join(QStringLiteral(";;")), &filter);
    if (path.isEmpty())
        return;
    // A path without a suffix gets one from the chosen filter, so "out" with the JSON filter
    // becomes "out.json" before FormatOfPath chooses the format.
    if (QFileInfo(path).suffix().isEmpty())
        path += filter == json ? QStringLiteral(".json") : filter == tsv ? QStringLiteral(".tsv") : QStringLiteral(".csv");
    Save(path, GridExport::FormatOfPath(path));
}

bool CGridBar::Save(const QString& path, GridExport::FileFormat format)
{
    if (IsSaving() || m_model->GetHeldRows() == 0 || m_model->IsReceiving())
        return false;
    // The rows are taken here on the GUI thread and moved into the worker's lambda; the worker
    // reads only these rows, the path, the format and the two atomics.
    CGridRows rows = m_model->AllRows();
    m_saveRows = int(rows.rows.size());
    m_savePath = path;
    // Both atomics are reset before the thread starts, so a cancel or count left from an earlier
    // save cannot leak into this one.
    m_saveCancel.store(false);
    m_saveDone.store(0);
    m_saveProgress = new QProgressDialog(QStringLiteral("Das Ergebnis wird in '%1' gespeichert...").arg(path),
                                         QStringLiteral("Abbrechen"), 0, m_saveRows, this);
    m_saveProgress->setWindowTitle(QStringLiteral("Ergebnis speichern"));
    m_saveProgress->setWindowModality(Qt::WindowModal);
    // The dialog stays up and keeps its value at the maximum until SaveFinished removes it.
    m_saveProgress->setAutoClose(false);
    m_saveProgress->setAutoReset(false);
    // Small results are written before a dialog would show.
    m_saveProgress->setMinimumDuration(500);
    // Cancel only sets the flag; the worker's result still arrives through SaveFinished.
    connect(m_saveProgress, &QProgressDialog::canceled, this, [this] { m_saveCancel.store(true); });
    m_saveThread = std::thread([this, rows = std::move(rows), path, format] {
        QString error;
        const bool saved = GridExport::Save(rows, path, format, m_saveCancel, m_saveDone, error);
        // The queued call runs SaveFinished on the GUI thread after the worker's work is done.
        QMetaObject::invokeMethod(this, [this, saved, error] { SaveFinished(saved, error); }, Qt::QueuedConnection);
    });
    m_saveTimer->start();
    UpdateActions();
    return true;
}

void CGridBar::SaveFinished(bool saved, const QString& error)
{
    // The worker queued this call as its last step, so the join waits at most for the thread to
    // return.
    m_saveThread.join();
    m_saveTimer->stop();
    if (m_saveProgress) {
        m_saveProgress->deleteLater();
        // The pointer is cleared so the timer lambda and later saves see no dialog.
        m_saveProgress = nullptr;
    }
    UpdateActions();
    if (!saved) {
        // A failed save without an error text is the cancelled case and only sets the status line.
        if (error.isEmpty()) {
            ::SetStatusText(QStringLiteral("Das Speichern des Ergebnisses wurde abgebrochen."));
            return;
        }
        CZUserInterface::Current().Message(
            QStringLiteral("Das Ergebnis konnte nicht in '%1' gespeichert werden: %2").arg(m_savePath, error),
            CZReport::KindError);
        return;
    }
    ::SetStatusText(QStringLiteral("Ergebnis gespeichert: %1 Zeilen in '%2'.").arg(m_saveRows).arg(m_savePath));
    const int announced = m_model->GetAnnouncedRows();
    // More announced rows than held ones means the grid's row limit cut the result, so the file
    // has only the held rows.
    if (announced > m_model->GetHeldRows())
        CZUserInterface::Current().Message(
            QStringLiteral("Das Grid hält nur %1 von %2 Zeilen des Ergebnisses (Zeilenbegrenzung). Gespeichert wurden "
                           "diese %1 Zeilen; für alle Zeilen die Begrenzung aufheben (GRIDVIEW MAXROWS 0) oder vtlsl "
                           "-o csv verwenden.")
                .arg(m_model->GetHeldRows())
                .arg(announced),
            CZReport::KindInformation);
}

void CGridBar::AutoSize(int mode)
{
    QHeaderView* header = m_view->horizontalHeader();
    // Mode 1 uses the header's size hint, mode 2 the text of the first cells, and mode 3 the
    // larger of the two.
    for (int column = 0; column < m_model->columnCount(); ++column) {
        int width = 0;
        if (mode == 1 || mode == 3)
            width = header->sectionSizeHint(column);
        // The first rows stand for the others: measuring millions of cells would stall the window.
        if (mode == 2 || mode == 3) {
            const QFontMetrics metrics = m_view->fontMetrics();
            // At most 1000 rows are measured, each with 12 pixels of padding.
            const int rows = qMin(m_model->GetShownRows(), 1000);
            for (int row = 0; row < rows; ++row)
                width = qMax(width, metrics.horizontalAdvance(m_model->CellText(row, column)) + 12);
        }
        // A width of 0, as in mode 2 with no rows, leaves the column as it is.
        if (width > 0)
            header->resizeSection(column, width);
    }
}

bool CGridBar::Search()
{
    int row = 0;
    int column = 0;
    m_params.m_cancelled = false;
    m_params.m_position = 0;
    // The expected number of step calls: 999 rows and 9 columns give 1000 × 10 / 4096 = 2.
    m_params.m_total = int(qint64(m_model->GetShownRows() + 1) * (m_model->GetStore().GetColumnCount() + 1) / SearchBlock);
    const bool found = FindCell(*m_model, m_params, m_searchRow, m_searchColumn, [this] {
        OnSearchStep();
        return CheckCancel();
    }, row, column);
    // After a cancel no "not found" message is shown.
    if (m_params.m_cancelled)
        return false;
    if (!found) {
        CZUserInterface::Current().Message(
            QStringLiteral("Keine (weiteren) Vorkommnisse von '%1' gefunden").arg(m_params.m_searchText),
            CZReport::KindInformation);
        return false;
    }
    m_searchRow = row;
    m_searchColumn = column;
    // Header cells have no model index: the nearest data cell is shown instead.
    const int modelRow = qMax(row - 1, 0);
    const int modelColumn = qMax(column - 1, 0);
    // With no shown rows there is no index to show, so only the search position is kept.
    if (m_model->GetShownRows() > 0) {
        int top = 0, left = 0, bottom = 0, right = 0;
        const QModelIndex current = m_model->index(modelRow, modelColumn);
        // When a block is selected, the selection becomes the found row across the block's
        // columns; otherwise only the current cell moves.
        if (SelectedBlock(top, left, bottom, right))
            m_view->selectionModel()->select(
                QItemSelection(m_model->index(modelRow, left), m_model->index(modelRow, right)),
                QItemSelectionModel::ClearAndSelect);
        m_view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        m_view->scrollTo(current);
        // The current-changed handler moved the search position onto the data cell.
        m_searchRow = row;
        m_searchColumn = column;
    }
    return true;
}

void CGridBar::OnSearchNotFound()
{
    // Search() has said so already; a second message box would only repeat it.
    OnSearchCancelled();
}

QString CGridBar::GetSizeText() const
{
    return QStringLiteral("%1 Zeilen, %2 Spalten").arg(m_model->GetShownRows()).arg(m_model->columnCount());
}

QString CGridBar::GetPositionText() const
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return QString();
    // Shown 1-based, while the model's indexes start at 0.
    return QStringLiteral("Zeile %1, Spalte %2").arg(current.row() + 1).arg(current.column() + 1);
}
