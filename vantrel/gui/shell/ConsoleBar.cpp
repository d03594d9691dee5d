/*
 * Shows a CConsoleLog in a dockable pane as a three-column table under a toolbar. CConsoleModel is
 * a thin view onto the log: it stores no rows and must be told of each change, either one
 * insertion at the top or a full reset. AddReport adds a report, keeps the current row on the same
 * message, may raise the pane, signals severity changes and may open the details dialog. Row 0 is
 * the newest message, so "previous" moves down and "next" moves up. UpdateCommands sets the
 * toolbar's enabled state after every change to the log or the selection.
 */
#include "shell/ConsoleBar.h"

#include "config/PathName.h"
#include "engine/Makros.h"
#include "engine/UserInterface.h"
#include "shell/ConsoleDlg.h"
#include "ui/Toolbar.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

class CConsoleModel : public QAbstractTableModel
{
public:
    explicit CConsoleModel(const CConsoleLog& log, QObject* parent) : QAbstractTableModel(parent), m_log(log) {}

    // A flat table: only the invisible root has rows.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_log.GetCount(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Rejects a row index beyond the log's current count.
        if (!index.isValid() || index.row() >= m_log.GetCount())
            return QVariant();
        const CConsoleLog::Row& row = m_log.GetRow(index.row());
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            switch (index.column()) {
            case 0: return row.time;
            case 1: return row.source;
            // Column 2, and any index past it, shows the message text.
            default: return row.text;
            }
        }
        if (role == Qt::DecorationRole && index.column() == 0)
            return CConsoleBar::CategoryIcon(row.category);
        // UserRole hands callers the raw category number.
        if (role == Qt::UserRole)
            return row.category;
        return QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        static const char* const headers[] = {"Zeit", "Quelle", "Meldung"};
        return section >= 0 && section < 3 ? QString::fromUtf8(headers[section]) : QVariant();
    }

    void RowAdded()
    {
        // Announces one row at index 0, where new messages go; this is also why AddReport shifts
        // the mark by one.
        beginInsertRows(QModelIndex(), 0, 0);
        endInsertRows();
    }
    // Used after Clear, when all rows go at once.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const CConsoleLog& m_log;
};

CConsoleBar::CConsoleBar(QWidget* parent)
    : CZDockablePane(QStringLiteral("Log"), parent), m_model(new CConsoleModel(m_log, this)),
      m_toolbar(new CZToolbar(QStringLiteral("Console"))), m_list(new QTableView)
{
    setObjectName(QStringLiteral("Console"));
    QStyle* style = QApplication::style();
    // Previous is the older message, one row further down.
    m_previous = m_toolbar->addAction(style->standardIcon(QStyle::SP_ArrowUp),
                                      QStringLiteral("Markierung nach oben verschieben"));
    m_next = m_toolbar->addAction(style->standardIcon(QStyle::SP_ArrowDown),
                                  QStringLiteral("Markierung nach unten verschieben"));
    m_toolbar->addSeparator();
    m_details = m_toolbar->addAction(style->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Details anzeigen"));
    m_clear = m_toolbar->addAction(style->standardIcon(QStyle::SP_DialogResetButton), QStringLiteral("&Löschen"));
    m_clear->setToolTip(QStringLiteral("Die gesamte Anzeige löschen"));
    m_toolbar->addSeparator();
    m_save = m_toolbar->addAction(style->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Speichern"));

    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setShowGrid(true);
    m_list->setSortingEnabled(false);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    // Rows are one text line tall plus 4 pixels.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->horizontalHeader()->setStretchLastSection(true);
    // 150 pixels, or what the icon and a full time stamp need in this font: the seconds stay visible.
    const int iconRoom = m_list->style()->pixelMetric(QStyle::PM_SmallIconSize) + 12;
    const int stamp = m_list->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00"));
    // Example: a 16-pixel icon gives 28, and a 130-pixel stamp gives 28 + 130 + 8 = 166, which is
    // wider than 150, so 166 is used.
    m_list->setColumnWidth(0, qMax(150, iconRoom + stamp + 8));
    m_list->setColumnWidth(1, 200);
    m_list->setColumnWidth(2, 600);
    m_list->setContextMenuPolicy(Qt::NoContextMenu);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetSecondWindow(m_list);

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_list, 1);
    setWidget(body);
    // Focus given to the pane goes to the table.
    setFocusProxy(m_list);

    connect(m_previous, &QAction::triggered, this, &CConsoleBar::MovePrevious);
    connect(m_next, &QAction::triggered, this, &CConsoleBar::MoveNext);
    connect(m_details, &QAction::triggered, this, &CConsoleBar::ShowDetails);
    connect(m_clear, &QAction::triggered, this, &CConsoleBar::Clear);
    connect(m_save, &QAction::triggered, this, &CConsoleBar::SaveLog);
    connect(m_list, &QTableView::doubleClicked, this, &CConsoleBar::ShowDetails);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &CConsoleBar::UpdateCommands);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CConsoleBar::UpdateCommands);
    // Sets the initial state: with an empty log and no selection, Clear, Save and Details start
    // disabled.
    UpdateCommands();
}

CConsoleBar::~CConsoleBar() = default;

QIcon CConsoleBar::CategoryIcon(int category)
{
    QStyle* style = QApplication::style();
    switch (category) {
    case 0:
    case 1: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case 2: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case 3: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    default: return style->standardIcon(QStyle::SP_ComputerIcon);
    }
}

void CConsoleBar::AddReport(const CZReport& report, bool autoShow, bool errorDialog)
{
    // The level before adding is kept so that severityChanged is emitted only when the level
    // really changes.
    const int before = m_log.GetSeverityLevel();
    // The current row keeps pointing at the same message when the new one goes on top.
    const int mark = GetSelectionMark();
    const int category = m_log.AddReport(report);
    m_model->RowAdded();
    // Example: with row 3 current, the new message pushes that entry to row 4, so row 4 becomes
    // current.
    if (mark >= 0)
        m_list->setCurrentIndex(m_model->index(mark + 1, 0));
    // Only error reports with autoShow show and raise the pane.
    if (report.GetKind() == CZReport::KindError && autoShow) {
        show();
        raise();
    }
    if (m_log.GetSeverityLevel() != before)
        emit severityChanged(m_log.GetSeverityLevel());
    UpdateCommands();
    CZUserInterface::Current().Beep(report.GetKind());
    // A report that asks for its dialog, or a category 3 report when errorDialog is set, selects
    // the new top row and opens the details dialog.
    if (report.GetDialog() || (category == 3 && errorDialog)) {
        SelectRow(0);
        OpenDetails();
    }
}

int CConsoleBar::GetSelectionMark() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int CConsoleBar::GetSelectedCount() const
{
    // Counts whole selected rows; under SingleSelection this is 0 or 1.
    return int(m_list->selectionModel()->selectedRows().size());
}

bool CConsoleBar::SelectRow(int index)
{
    // An index out of range changes nothing and returns false.
    if (index < 0 || index >= m_log.GetCount())
        return false;
    const QModelIndex row = m_model->index(index, 0);
    // ClearAndSelect with Rows makes the whole row the only selection and also moves the current
    // index, which the move commands read.
    m_list->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(row);
    UpdateCommands();
    return true;
}

void CConsoleBar::Clear()
{
    m_log.Clear();
    m_model->Reset();
    UpdateCommands();
    // Clear always reports level 0.
    emit severityChanged(0);
}

void CConsoleBar::SaveLog()
{
    // With an empty log the method returns before any file dialog opens.
    if (m_log.GetCount() == 0)
        return;
    // Starts in the working directory.
    CZFileName file(LE::MAKROS::Makro(QStringLiteral("$(.WorkingDir)")) + QStringLiteral("/"));
    if (!file.SelectFile(this, false, QStringLiteral("Log speichern unter"), QStringLiteral("txt"), QString(), 0x6,
                         QStringLiteral("Text-Datei (*.txt)|*.txt|Alle Dateien (*.*)|*.*||")))
        return;
    // A failed write is reported as an error message that names the path.
    if (!SaveLogTo(file.GetPathFileNameExt()))
        CZUserInterface::Current().Message(
            QStringLiteral("Die Datei '%1' konnte nicht geschrieben werden.").arg(file.GetPathFileNameExt()),
            CZReport::KindError);
}

bool CConsoleBar::SaveLogTo(const QString& path)
{
    return m_log.SaveLog(path);
}

void CConsoleBar::ShowDetails()
{
    // ShowDetails, reached from the toolbar and by double-click, checks for an empty log;
    // AddReport calls OpenDetails directly, without that check.
    if (m_log.GetCount() == 0)
        return;
    OpenDetails();
}

void CConsoleBar::OpenDetails()
{
    CConsoleDlg dialog(*this);
    // exec runs the dialog modally; the dialog is given this bar.
    dialog.exec();
}

void CConsoleBar::MovePrevious()
{
    const int mark = GetSelectionMark();
    // Previous is the older message, one row down, hence mark + 1.
    if (m_log.CanMovePrevious(mark))
        SelectRow(mark + 1);
}

void CConsoleBar::MoveNext()
{
    const int mark = GetSelectionMark();
    // Next is the newer message, one row up, hence mark - 1.
    if (m_log.CanMoveNext(mark))
        SelectRow(mark - 1);
}

void CConsoleBar::UpdateCommands()
{
    const int mark = GetSelectionMark();
    m_previous->setEnabled(m_log.CanMovePrevious(mark));
    m_next->setEnabled(m_log.CanMoveNext(mark));
    m_clear->setEnabled(m_log.GetCount() > 0);
    m_save->setEnabled(m_log.GetCount() > 0);
    // Details needs exactly one selected row.
    m_details->setEnabled(GetSelectedCount() == 1);
}
