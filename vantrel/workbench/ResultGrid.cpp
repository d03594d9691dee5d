/*
 * Streams one result set at a time into a CResultStore and shows it as a Qt table model. Each
 * result passes OnRSRBegin, OnRSRColumnCount, OnRSRNewCol, then per row OnRSRNewRow, cell data and
 * OnRSREndRow, and finally OnRSREnd. Shape changes (reset, column count, header names) run on the
 * model's thread through RunOnThreadOf. Row data is written on the reader's thread straight into
 * the store, and Flush on the model's thread makes published rows visible by raising m_shown.
 * m_writer marks which thread is writing between the column count and the end, and IsReceiving,
 * Flush and ClearView use it to decide who may publish or clear.
 */
#include "workbench/ResultGrid.h"

#include "engine/CrossThread.h"
#include "engine/RecordsetReader.h"
#include "engine/ReportReceiver.h"
#include "odbc/DBVariant.h"
#include "odbc/FieldInfo.h"

#include <QThread>

CResultGrid::CResultGrid(int maxRows, QObject* parent)
    : QAbstractTableModel(parent), m_maxRows(maxRows < 0 ? 0 : maxRows)
{
}

CResultGrid::~CResultGrid() = default;

int CResultGrid::rowCount(const QModelIndex& parent) const
{
    // m_shown, not the store's count: stored rows stay hidden until Flush publishes them.
    return parent.isValid() ? 0 : m_shown;
}

int CResultGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_store.GetColumnCount();
}

QVariant CResultGrid::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        // A NULL cell has no value, so the view shows it empty; its text and tooltip are the cell
        // text.
        if (m_store.IsNull(index.row(), index.column()))
            return QVariant();
        return m_store.GetCell(index.row(), index.column());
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
    if (role == Qt::DisplayRole)
        return QString::number(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return QVariant();
}

int CResultGrid::OnRSRCmd(CZRecordsetReader*, CDatabase*, const QString&)
{
    // Handles no command and reports each one as unknown to the reader.
    return CZRecordsetReader::CMD_UNKNOWN;
}

// The reader may run on another thread than the model: what changes the model's shape happens on
// the model's thread while the reader waits; rows go straight into the store, which that thread
// publishes to the view in batches (Flush).
int CResultGrid::OnRSRBegin(CZRecordsetReader* reader, CDatabase* database)
{
    CZRecordsetObserver::OnRSRBegin(reader, database);
    RunOnThreadOf(this, [this] {
        beginResetModel();
        m_store.Reset(0);
        m_names.clear();
        // The counters start over for the new result.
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
        ReloadOptions();
        beginResetModel();
        m_store.Reset(count);
        m_names = QStringList();
        // The names are filled with empty strings first so that OnRSRNewCol can assign by index.
        for (int c = 0; c < count; ++c)
            m_names.append(QString());
        m_shown = 0;
        endResetModel();
    });
    return 1;
}

int CResultGrid::OnRSRNewCol(CZRecordsetReader*, int column, const CODBCFieldInfo& info)
{
    // info is captured by reference, which relies on the reader waiting until the lambda has run.
    RunOnThreadOf(this, [this, column, &info] {
        // A column outside the count given by OnRSRColumnCount is ignored.
        if (column < 0 || column >= m_names.size())
            return;
        m_names[column] = info.m_strName;
        emit headerDataChanged(Qt::Horizontal, column, column);
    });
    return 1;
}

int CResultGrid::OnRSRNewRow(CZRecordsetReader*, int, const QString&)
{
    // Counted even when the row is not stored, so GetAnnouncedRows can exceed the rows shown.
    m_announced.fetch_add(1, std::memory_order_relaxed);
    // Past the limit a row is only counted.
    m_inRow = !(m_maxRows > 0 && m_store.GetRowCount() >= m_maxRows);
    if (m_inRow)
        m_store.BeginRow();
    return 1;
}

int CResultGrid::OnRSRNewCellData(CZRecordsetReader*, int column, int, const QString* text)
{
    // A null text pointer stores a NULL cell.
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
    // A NULL variant is passed on as a null pointer, so IsNull later reports it.
    m_store.SetCell(column, isNull ? nullptr : &text);
    return 1;
}

int CResultGrid::OnRSREndRow(CZRecordsetReader*, int)
{
    if (m_inRow)
        m_store.EndRow();
    // Reset so that cell data arriving outside a row is dropped.
    m_inRow = false;
    return 1;
}

int CResultGrid::OnRSREnd(CZRecordsetReader* reader, int result)
{
    CZRecordsetObserver::OnRSREnd(reader, result);
    // The writer publishes its last rows itself, then gives up m_writer, so on the model's thread
    // IsReceiving is false and Flush takes everything.
    m_store.Publish();
    m_writer.store(nullptr);
    RunOnThreadOf(this, [this] {
        Flush();
        // hasRows is true only if at least one row became visible.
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
    // The writing thread itself never counts as receiving.
    return writer && writer != QThread::currentThread();
}

void CResultGrid::Flush()
{
    // While another thread writes, it publishes at its next row; otherwise everything is ours.
    if (IsReceiving())
        m_store.RequestPublish();
    else
        m_store.Publish();
    // Example: with 200 rows shown and 450 published, rows 200 to 449 are inserted; with nothing
    // new the view is not touched.
    const int stored = m_store.GetPublishedRowCount();
    if (stored <= m_shown)
        return;
    beginInsertRows(QModelIndex(), m_shown, stored - 1);
    m_shown = stored;
    endInsertRows();
}

void CResultGrid::ClearView()
{
    // Refused while another thread writes; the column names and count stay.
    if (IsReceiving())
        return;
    beginResetModel();
    m_store.ClearRows();
    m_shown = 0;
    m_announced.store(0);
    endResetModel();
}

long CResultGrid::CellColour(int row, int column) const
{
    // -1 also for rows not yet shown and whenever colours are disabled.
    if (!m_colours.enabled || row < 0 || row >= m_shown)
        return -1;
    if (m_store.IsNull(row, column))
        return long(m_colours.null);
    // NULL takes precedence; otherwise row 0 and other even rows get bkg2 and odd rows bkg1.
    return long(row % 2 == 0 ? m_colours.bkg2 : m_colours.bkg1);
}

QString CResultGrid::GridText(int gridRow, int gridColumn) const
{
    // Grid cell (0,0) is empty, (0,c) is the name of model column c-1, and (r,0) is the row number
    // r-1.
    if (gridRow == 0)
        return gridColumn == 0 ? QString() : m_names.value(gridColumn - 1);
    if (gridColumn == 0)
        return QString::number(gridRow - 1);
    return m_store.GetCell(gridRow - 1, gridColumn - 1);
}

bool CResultGrid::FindNext(const CSearchParams& params, int focusRow, int focusColumn, int& foundRow,
                           int& foundColumn) const
{
    // One more row and column than the model, for the header row and the row-number column.
    const int rows = m_shown + 1;
    const int columns = m_store.GetColumnCount() + 1;
    if (m_store.GetColumnCount() == 0)
        return false;
    int row = 0;
    int column = 0;
    // A focus past the last row (the rows were cleared meanwhile) starts over at the top; the
    // last cell as focus leaves nothing further: there is no wrap-around.
    if (focusRow >= 0 && focusColumn >= 0 && focusRow < rows) {
        row = focusRow;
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

QString CResultGrid::CopyText(int top, int left, int bottom, int right) const
{
    QString text;
    top = qMax(top, 0);
    left = qMax(left, 0);
    // The rectangle is clipped to shown rows and existing columns; if nothing remains, the loops
    // do not run and the text is empty.
    bottom = qMin(bottom, m_shown - 1);
    right = qMin(right, m_store.GetColumnCount() - 1);
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (column > left)
                text += QLatin1Char('\t');
            m_store.AppendCell(row, column, text);
        }
        // Every row, the last one included, ends with a newline.
        text += QLatin1Char('\n');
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
        // Booleans become 1 or 0.
        return QString::number(value.m_boolVal ? 1 : 0);
    case CDBVariant::DBVT_UCHAR:
        return QString::number(value.m_chVal);
    case CDBVariant::DBVT_SHORT:
        return QString::number(value.m_iVal);
    case CDBVariant::DBVT_LONG:
        return QString::number(value.m_lVal);
    case CDBVariant::DBVT_SINGLE:
        // Floating values use six decimals: 2.5 becomes 2.500000.
        return QString::asprintf("%f", double(value.m_fltVal));
    case CDBVariant::DBVT_DOUBLE:
        return QString::asprintf("%f", value.m_dblVal);
    case CDBVariant::DBVT_DATE:
        // Dates become YYYY-MM-DD hh:mm:ss, with no fractional seconds.
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", value.m_date.year, value.m_date.month,
                                 value.m_date.day, value.m_date.hour, value.m_date.minute,
                                 value.m_date.second);
    case CDBVariant::DBVT_STRING:
    case CDBVariant::DBVT_WSTRING:
        return value.m_strVal;
    case CDBVariant::DBVT_ASTRING:
        return QString::fromLocal8Bit(value.m_binaryVal);
    case CDBVariant::DBVT_BINARY:
        // Binary data is never shown, only this marker; an unknown type gives an empty, non-NULL
        // text.
        return QStringLiteral("< binary >");
    default:
        return QString();
    }
}
