/*
 * Presents a query result to Qt views as a table model: reader callbacks, possibly on another
 * thread, write rows into m_store, anything that changes the model's shape runs on the model's
 * thread, and Flush publishes stored rows to the view in batches. Sorting and filtering run on
 * background threads over copies of the request and edits; results return by a queued call and are
 * dropped once m_generation has moved on. Edits in m_edits, keyed by store row, overlay the stored
 * cells; Collect hands rows with those edits to the export writers.
 */
#include "workbench/ResultGrid.h"

#include "engine/CrossThread.h"
#include "engine/RecordsetReader.h"
#include "engine/ReportReceiver.h"
#include "odbc/DBVariant.h"
#include "odbc/FieldInfo.h"
#include "workbench/ResultPrinter.h"

#include <QThread>

#include <algorithm>

// A negative limit becomes 0, and OnRSRNewRow treats 0 as no limit at all.
CResultGrid::CResultGrid(int maxRows, QObject* parent)
    : QAbstractTableModel(parent), m_maxRows(maxRows < 0 ? 0 : maxRows)
{
}

CResultGrid::~CResultGrid()
{
    // The sort threads capture this, so each is joined before the members they read are destroyed.
    StopJobs();
}

int CResultGrid::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Ordered, the view shows m_order, which leaves out filtered rows; otherwise the first m_shown
    // published rows in delivery order.
    return m_ordered ? int(m_order.size()) : m_shown;
}

int CResultGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_store.GetColumnCount();
}

QVariant CResultGrid::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // NULL gives an invalid QVariant, so the view shows nothing; an edited cell is never NULL,
        // even with empty text.
        if (IsCellNull(index.row(), index.column()))
            return QVariant();
        return CellText(index.row(), index.column());
    case Qt::ToolTipRole:
        if (IsEdited(index.row(), index.column())) {
            const int row = StoreRow(index.row());
            // The tooltip of an edited cell shows the current text and the stored value, NULL
            // spelled out.
            const QString before = m_store.IsNull(row, index.column()) ? QStringLiteral("NULL")
                                                                       : m_store.GetCell(row, index.column());
            return QStringLiteral("%1\n(im Grid geändert, nicht in der Datenbank; vorher: %2)")
                .arg(CellText(index.row(), index.column()), before);
        }
        if (IsCellNull(index.row(), index.column()))
            return QVariant();
        return CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return QVariant();
    }
}

QVariant CResultGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return m_names.value(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return QVariant();
    }
    // The number the reader gave the row, also when the rows are sorted.
    if (role == Qt::DisplayRole)
        return section >= 0 && section < rowCount() ? QString::number(StoreRow(section)) : QString::number(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return QVariant();
}

Qt::ItemFlags CResultGrid::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool CResultGrid::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    const int row = StoreRow(index.row());
    const QString text = value.toString();
    // Example: a NULL cell set to "" or a cell "5" set to "5" drops any edit; a non-NULL cell set
    // to "" keeps an edit with empty text and no longer counts as NULL.
    const bool wasNull = m_store.IsNull(row, index.column());
    // Back to what the database delivered: no change any more. An empty text leaves NULL as it is.
    if ((wasNull && text.isEmpty()) || (!wasNull && text == m_store.GetCell(row, index.column())))
        m_edits.remove(CellKey(row, index.column()));
    else
        m_edits.insert(CellKey(row, index.column()), text);
    emit dataChanged(index, index);
    return true;
}

QString CResultGrid::CellText(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    const int stored = StoreRow(row);
    if (!m_edits.isEmpty()) {
        const auto edit = m_edits.constFind(CellKey(stored, column));
        if (edit != m_edits.cend())
            return edit.value();
    }
    return m_store.GetCell(stored, column);
}

bool CResultGrid::IsCellNull(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return false;
    const int stored = StoreRow(row);
    // An edit makes the cell non-NULL whatever its text.
    if (!m_edits.isEmpty() && m_edits.contains(CellKey(stored, column)))
        return false;
    return m_store.IsNull(stored, column);
}

bool CResultGrid::IsEdited(int row, int column) const
{
    return row >= 0 && row < rowCount() && !m_edits.isEmpty() && m_edits.contains(CellKey(StoreRow(row), column));
}

QString CResultGrid::OriginalText(int row, int column) const
{
    return row >= 0 && row < rowCount() ? m_store.GetCell(StoreRow(row), column) : QString();
}

void CResultGrid::SetSource(const QString& table, const QString& quote)
{
    m_table = table;
    m_quote = quote;
}

int CResultGrid::OnRSRCmd(CZRecordsetReader*, CDatabase*, const QString&)
{
    // The grid answers no command, leaving each to other observers.
    return CZRecordsetReader::CMD_UNKNOWN;
}

// The reader may run on another thread than the model: what changes the model's shape happens on
// the model's thread while the reader waits; rows go straight into the store, which that thread
// publishes to the view in batches (Flush).
int CResultGrid::OnRSRBegin(CZRecordsetReader* reader, CDatabase* database)
{
    CZRecordsetObserver::OnRSRBegin(reader, database);
    RunOnThreadOf(this, [this] {
        // Jobs are stopped before the reset, since they read the store that Reset empties.
        StopJobs();
        beginResetModel();
        m_store.Reset(0);
        m_names.clear();
        m_fields.clear();
        m_edits.clear();
        m_order.clear();
        m_ordered = false;
        // m_announced counts every row the reader announces, also those past the limit.
        m_announced.store(0);
        m_shown = 0;
        m_inRow = false;
        endResetModel();
    });
    return 1;
}

int CResultGrid::OnRSRColumnCount(CZRecordsetReader*, int count)
{
    // A result begins here (a grid may join the reader after its begin): from now on the rows
    // belong to this thread until the end.
    m_writer.store(QThread::currentThread());
    RunOnThreadOf(this, [this, count] {
        // Both lists get one empty entry per column so OnRSRNewCol can set them by index;
        // m_request is reset so an earlier sort or filter does not carry over to the new columns.
        ReloadOptions();
        StopJobs();
        beginResetModel();
        m_store.Reset(count);
        m_names = QStringList();
        m_fields.clear();
        for (int c = 0; c < count; ++c) {
            m_names.append(QString());
            m_fields.append(CODBCFieldInfo());
        }
        m_edits.clear();
        m_order.clear();
        m_ordered = false;
        m_request = CRowOrder::Request();
        m_shown = 0;
        endResetModel();
    });
    return 1;
}

int CResultGrid::OnRSRNewCol(CZRecordsetReader*, int column, const CODBCFieldInfo& info)
{
    // info is captured by reference, which relies on the reader waiting until the lambda has run;
    // column numbers outside the count are ignored.
    RunOnThreadOf(this, [this, column, &info] {
        if (column < 0 || column >= m_names.size())
            return;
        m_names[column] = info.m_strName;
        m_fields[column] = info;
        emit headerDataChanged(Qt::Horizontal, column, column);
    });
    return 1;
}

int CResultGrid::OnRSRNewRow(CZRecordsetReader*, int, const QString&)
{
    m_announced.fetch_add(1, std::memory_order_relaxed);
    // Past the limit a row is only counted.
    m_inRow = !(m_maxRows > 0 && m_store.GetRowCount() >= m_maxRows);
    if (m_inRow)
        m_store.BeginRow();
    return 1;
}

int CResultGrid::OnRSRNewCellData(CZRecordsetReader*, int column, int, const QString* text)
{
    if (m_inRow)
        m_store.SetCell(column, text);
    return 1;
}

int CResultGrid::OnRSRNewCellData(CZRecordsetReader*, int column, int, const CDBVariant& value)
{
    if (!m_inRow)
        return 1;
    bool isNull = false;
    const QString text = VariantText(value, isNull);
    // A NULL variant reaches the store as a null pointer, the same form the text overload
    // receives.
    m_store.SetCell(column, isNull ? nullptr : &text);
    return 1;
}

int CResultGrid::OnRSREndRow(CZRecordsetReader*, int)
{
    if (m_inRow)
        m_store.EndRow();
    // Clearing m_inRow drops any cell that arrives between rows.
    m_inRow = false;
    return 1;
}

int CResultGrid::OnRSREnd(CZRecordsetReader* reader, int result)
{
    CZRecordsetObserver::OnRSREnd(reader, result);
    // The writer publishes its last rows and only then clears m_writer, so the Flush that follows
    // on the model's thread sees every row and IsReceiving false.
    m_store.Publish();
    m_writer.store(nullptr);
    RunOnThreadOf(this, [this] {
        Flush();
        // Rows that came after the sort stand at the end: now all are sorted.
        if (m_request.Sorts())
            UpdateOrder();
        ResultEnded(m_shown > 0);
    });
    return 1;
}

int CResultGrid::OnRSRMessage(CZRecordsetReader*, const CZReport& report)
{
    SendReportTo(report, nullptr);
    return 1;
}

bool CResultGrid::IsReceiving() const
{
    const QThread* writer = m_writer.load();
    return writer && writer != QThread::currentThread();
}

void CResultGrid::Flush()
{
    // While another thread writes, it publishes at its next row; otherwise everything is ours.
    if (IsReceiving())
        m_store.RequestPublish();
    else
        m_store.Publish();
    const int stored = m_store.GetPublishedRowCount();
    if (stored <= m_shown)
        return;
    if (m_ordered) {
        // In a sorted or filtered view new rows are filtered and added at the end, not sorted in;
        // OnRSREnd sorts them all.
        AppendOrdered(stored);
        return;
    }
    // Example: m_shown 500 and 800 published: view rows 500 to 799 are inserted.
    beginInsertRows(QModelIndex(), m_shown, stored - 1);
    m_shown = stored;
    endInsertRows();
}

void CResultGrid::AppendOrdered(int stored)
{
    std::vector<int> passed;
    const std::atomic<bool> never{false};
    // passed receives the store indices of the new rows that pass the filter; never is a cancel
    // flag that is never set, so the filter runs through.
    CRowOrder::Filter(m_store, m_shown, stored - m_shown, m_request, m_edits, never, passed);
    // m_shown advances even when no row passed, so those rows are not checked again.
    m_shown = stored;
    if (passed.empty())
        return;
    const int first = int(m_order.size());
    beginInsertRows(QModelIndex(), first, first + int(passed.size()) - 1);
    m_order.insert(m_order.end(), passed.begin(), passed.end());
    endInsertRows();
}

CResultGrid::Sort CResultGrid::GetSort() const
{
    if (!m_request.Sorts())
        return Sort::None;
    return m_request.descending ? Sort::Descending : Sort::Ascending;
}

void CResultGrid::SetSort(int column, Sort sort)
{
    // A None sort or a column outside the fields turns sorting off; only sortColumn changes, to
    // -1.
    if (sort == Sort::None || column < 0 || column >= m_fields.size()) {
        m_request.sortColumn = -1;
    } else {
        m_request.sortColumn = column;
        m_request.descending = sort == Sort::Descending;
        // The kind is taken from the column's SQL type and goes with the request to CRowOrder.
        m_request.kind = CRowOrder::KindOf(m_fields.at(column).m_nSQLType);
    }
    UpdateOrder();
}

void CResultGrid::CycleSort(int column)
{
    // Repeated calls cycle: a new column starts ascending, the same column goes ascending,
    // descending, then none.
    if (column != m_request.sortColumn)
        SetSort(column, Sort::Ascending);
    else
        SetSort(column, m_request.descending ? Sort::None : Sort::Descending);
}

void CResultGrid::SetFilter(const QString& text, int column)
{
    const QStringList words = CRowOrder::Words(text);
    const int filterColumn = column >= 0 && column < m_fields.size() ? column : -1;
    // Unchanged words return at once; so does a column change while no word is given, since there
    // is nothing to filter.
    if (words == m_request.words && (words.isEmpty() || filterColumn == m_request.filterColumn))
        return;
    m_request.words = words;
    m_request.filterColumn = filterColumn;
    UpdateOrder();
}

void CResultGrid::UpdateOrder()
{
    // Raising the generation makes ApplyOrder drop results of older jobs; those are asked to stop,
    // and ReapJobs joins only the ones already done, so the window does not wait.
    ++m_generation;
    for (Job& job : m_jobs)
        job.cancel->store(true);
    ReapJobs();
    // Without sort or filter the view returns to delivery order, with a reset only if it was
    // ordered.
    if (!m_request.Sorts() && !m_request.Filters()) {
        m_ordering = false;
        if (m_ordered) {
            beginResetModel();
            m_ordered = false;
            m_order.clear();
            endResetModel();
        }
        OrderChanged();
        return;
    }
    m_ordering = true;
    Job job;
    job.cancel = std::make_shared<std::atomic<bool>>(false);
    job.done = std::make_shared<std::atomic<bool>>(false);
    // The job works on copies and on published rows only: the window goes on meanwhile.
    const int covered = m_shown;
    const quint64 generation = m_generation;
    // Request and edits are copied into the thread; the store is reached through this and read in
    // its first covered rows only.
    job.thread = std::thread([this, covered, generation, request = m_request, edits = m_edits, cancel = job.cancel,
                              done = job.done] {
        std::vector<int> rows;
        if (CRowOrder::Compute(m_store, covered, request, edits, *cancel, rows)) {
            // The result goes to the model's thread as a queued call, so the model changes only
            // there.
            QMetaObject::invokeMethod(
                this, [this, generation, covered, rows = std::move(rows)]() mutable { ApplyOrder(generation, rows, covered); },
                Qt::QueuedConnection);
        }
        // done is set last, after the result is posted, so ReapJobs joins a thread only once its
        // work is over.
        done->store(true);
    });
    m_jobs.push_back(std::move(job));
    OrderChanged();
}

void CResultGrid::ApplyOrder(quint64 generation, std::vector<int>& rows, int covered)
{
    ReapJobs();
    // Example: a job of generation 5 finishing after the filter changed again (generation 6) is
    // dropped.
    if (generation != m_generation)
        return;
    m_ordering = false;
    beginResetModel();
    m_order = std::move(rows);
    m_ordered = true;
    // Rows that came after the job began.
    const std::atomic<bool> never{false};
    // Rows published after the job began are filtered and appended unsorted, so every published
    // row has been checked.
    CRowOrder::Filter(m_store, covered, m_shown - covered, m_request, m_edits, never, m_order);
    endResetModel();
    OrderChanged();
}

void CResultGrid::ReapJobs()
{
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = m_jobs.erase(it);
        } else {
            ++it;
        }
    }
}

void CResultGrid::StopJobs()
{
    // Unlike UpdateOrder this waits for every thread, as needed before the store is reset or
    // cleared; queued results still pending meet a new generation and are dropped.
    ++m_generation;
    for (Job& job : m_jobs)
        job.cancel->store(true);
    for (Job& job : m_jobs)
        job.thread.join();
    m_jobs.clear();
    m_ordering = false;
}

void CResultGrid::ClearView()
{
    // While another thread writes rows the view is left as it is.
    if (IsReceiving())
        return;
    StopJobs();
    beginResetModel();
    // Column names and fields stay; rows, order and edits go.
    m_store.ClearRows();
    m_shown = 0;
    m_order.clear();
    m_edits.clear();
    m_announced.store(0);
    endResetModel();
}

long CResultGrid::CellColour(int row, int column) const
{
    // -1 means no colour: colouring off or the row out of range.
    if (!m_colours.enabled || row < 0 || row >= rowCount())
        return -1;
    if (IsCellNull(row, column))
        return long(m_colours.null);
    // By the place on screen, so that sorted rows keep their stripes.
    return long(row % 2 == 0 ? m_colours.bkg2 : m_colours.bkg1);
}

QString CResultGrid::GridText(int gridRow, int gridColumn) const
{
    // Grid coordinates add a header row 0 and a row-number column 0: (3, 2) is cell row 2, column
    // 1, and (0, 0) the empty corner.
    if (gridRow == 0)
        return gridColumn == 0 ? QString() : m_names.value(gridColumn - 1);
    if (gridColumn == 0)
        return QString::number(StoreRow(gridRow - 1));
    return CellText(gridRow - 1, gridColumn - 1);
}

bool CResultGrid::FindNext(const CSearchParams& params, int focusRow, int focusColumn, int& foundRow,
                           int& foundColumn) const
{
    // Both counts include the header row and column, which the search matches as well.
    const int rows = rowCount() + 1;
    const int columns = m_store.GetColumnCount() + 1;
    if (m_store.GetColumnCount() == 0)
        return false;
    int row = 0;
    int column = 0;
    // A focus past the last row (the rows were cleared meanwhile) starts over at the top; the
    // last cell as focus leaves nothing further: there is no wrap-around.
    if (focusRow >= 0 && focusColumn >= 0 && focusRow < rows) {
        row = focusRow;
        // Example: 3 data columns make columns 4; a focus at (2, 3) moves to column 4, past the
        // end, so the search goes on at row 3, column 0.
        column = focusColumn + 1;
        if (column >= columns) {
            column = 0;
            ++row;
        }
    }
    for (; row < rows; ++row, column = 0) {
        for (; column < columns; ++column) {
            if (params.Matches(GridText(row, column))) {
                foundRow = row;
                foundColumn = column;
                return true;
            }
        }
    }
    return false;
}

CGridRows CResultGrid::Collect(std::vector<int> rows, int left, int right) const
{
    CGridRows collected;
    collected.store = &m_store;
    collected.rows = std::move(rows);
    collected.left = qMax(left, 0);
    // A right past the last column is clipped; a right left of left is an empty range, for which
    // CopyText returns empty text.
    collected.right = qMin(right, m_store.GetColumnCount() - 1);
    collected.fields = m_fields;
    collected.edits = m_edits;
    return collected;
}

CGridRows CResultGrid::Rows(int top, int left, int bottom, int right) const
{
    top = qMax(top, 0);
    // Example: with 10 rows, Rows(-5, 0, 99, 2) takes view rows 0 to 9 as their store indices.
    bottom = qMin(bottom, rowCount() - 1);
    std::vector<int> rows;
    if (bottom >= top) {
        rows.resize(size_t(bottom - top + 1));
        for (int row = top; row <= bottom; ++row)
            rows[size_t(row - top)] = StoreRow(row);
    }
    return Collect(std::move(rows), left, right);
}

CGridRows CResultGrid::AllRows() const
{
    std::vector<int> rows;
    rows.reserve(size_t(m_shown));
    // Sorted without a filter, m_order already holds every shown row.
    if (m_ordered && !m_request.Filters()) {
        rows = m_order;
    } else if (m_ordered) {
        // The rows the filter hides go after the others, in the order delivered.
        std::vector<bool> taken(size_t(m_shown), false);
        // taken marks the rows the filter let through so the rest can be added after them.
        for (const int row : m_order) {
            rows.push_back(row);
            taken[size_t(row)] = true;
        }
        for (int row = 0; row < m_shown; ++row) {
            if (!taken[size_t(row)])
                rows.push_back(row);
        }
    } else {
        for (int row = 0; row < m_shown; ++row)
            rows.push_back(row);
    }
    return Collect(std::move(rows), 0, m_store.GetColumnCount() - 1);
}

QString CResultGrid::CopyText(int top, int left, int bottom, int right, CopyFormat format) const
{
    const CGridRows rows = Rows(top, left, bottom, right);
    QString text;
    if (rows.rows.empty() || rows.right < rows.left)
        return text;
    CResultPrinter::Settings settings;
    switch (format) {
    case CopyFormat::Tsv:
    case CopyFormat::Csv: {
        settings.format = CResultPrinter::Csv;
        // TSV is the CSV printer with a tab as separator.
        if (format == CopyFormat::Tsv)
            settings.separator = QLatin1Char('\t');
        CResultPrinter printer(&text, settings);
        rows.Replay(printer);
        break;
    }
    case CopyFormat::Json: {
        settings.format = CResultPrinter::Json;
        CResultPrinter printer(&text, settings);
        rows.Replay(printer);
        break;
    }
    case CopyFormat::Markdown: {
        CMarkdownWriter writer(text);
        rows.Replay(writer);
        break;
    }
    case CopyFormat::Insert: {
        // The table and quote come from SetSource; the table is written as given.
        CInsertWriter writer(text, m_table, m_quote);
        rows.Replay(writer);
        break;
    }
    }
    return text;
}

QString CResultGrid::VariantText(const CDBVariant& value, bool& isNull)
{
    isNull = false;
    switch (value.m_dwType) {
    case CDBVariant::DBVT_NULL:
        isNull = true;
        return QString();
    case CDBVariant::DBVT_BOOL:
        return QString::number(value.m_boolVal ? 1 : 0);
    case CDBVariant::DBVT_UCHAR:
        return QString::number(value.m_chVal);
    case CDBVariant::DBVT_SHORT:
        return QString::number(value.m_iVal);
    case CDBVariant::DBVT_LONG:
        return QString::number(value.m_lVal);
    case CDBVariant::DBVT_SINGLE:
        // Floating values are printed with %f, six decimals: 1.5 becomes "1.500000".
        return QString::asprintf("%f", double(value.m_fltVal));
    case CDBVariant::DBVT_DOUBLE:
        return QString::asprintf("%f", value.m_dblVal);
    case CDBVariant::DBVT_DATE:
        // Dates come as year-month-day hour:minute:second, fractions of a second left out.
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", value.m_date.year, value.m_date.month,
                                 value.m_date.day, value.m_date.hour, value.m_date.minute,
                                 value.m_date.second);
    case CDBVariant::DBVT_STRING:
    case CDBVariant::DBVT_WSTRING:
        return value.m_strVal;
    case CDBVariant::DBVT_ASTRING:
        // ASTRING bytes are decoded with the local 8-bit encoding.
        return QString::fromLocal8Bit(value.m_binaryVal);
    case CDBVariant::DBVT_BINARY:
        return QStringLiteral("< binary >");
    default:
        // An unknown type yields empty text, not NULL.
        return QString();
    }
}
