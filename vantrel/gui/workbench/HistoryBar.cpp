/*
 * Builds the "Verlauf" pane from a filter line edit, a data source combo box, two buttons and a
 * tree list. Refill runs whenever the filter text, the chosen source or the history changes; it
 * rebuilds the combo box, asks the history for matching entries and refills the list and m_shown
 * in the same order. UseCurrent depends on that order, mapping the current list row back to its
 * entry by index and handing it to the Use callback.
 */
#include "workbench/HistoryBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Item 0 of the combo box; Refill treats index 0 as no choice and passes an empty QString as the
// source.
const QString kAllSources = QStringLiteral("Alle Datenquellen");
}

CHistoryBar::CHistoryBar(CQueryHistory& history, const Use& use, QWidget* parent)
    : CZDockablePane(QStringLiteral("Verlauf"), parent), m_history(history), m_use(use), m_filter(new QLineEdit),
      m_dataSources(new QComboBox), m_list(new QTreeWidget), m_toEditor(new QPushButton(QStringLiteral("In Editor"))),
      m_run(new QPushButton(QStringLiteral("Ausführen")))
{
    setObjectName(QStringLiteral("HistoryBar"));
    m_filter->setObjectName(QStringLiteral("historyFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter (Wörter der Anweisung)"));
    m_filter->setAccessibleName(QStringLiteral("Verlauf filtern"));
    m_filter->setClearButtonEnabled(true);
    m_dataSources->setObjectName(QStringLiteral("historyDataSources"));
    m_dataSources->setAccessibleName(QStringLiteral("Datenquelle des Verlaufs"));
    m_list->setObjectName(QStringLiteral("historyList"));
    m_list->setAccessibleName(QStringLiteral("Verlauf"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("Zeit"), QStringLiteral("Datenquelle"), QStringLiteral("Dauer"),
                             QStringLiteral("Zeilen"), QStringLiteral("Ergebnis"), QStringLiteral("Anweisung")});
    m_list->header()->setStretchLastSection(true);
    m_toEditor->setObjectName(QStringLiteral("historyToEditor"));
    m_run->setObjectName(QStringLiteral("historyRun"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_filter, 1);
    top->addWidget(m_dataSources);
    top->addWidget(m_toEditor);
    top->addWidget(m_run);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    setWidget(body);

    connect(m_filter, &QLineEdit::textChanged, this, [this] { Refill(); });
    connect(m_dataSources, &QComboBox::currentIndexChanged, this, [this] { Refill(); });
    connect(&m_history, &CQueryHistory::changed, this, [this] { Refill(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { UseCurrent(false); });
    connect(m_toEditor, &QPushButton::clicked, this, [this] { UseCurrent(false); });
    connect(m_run, &QPushButton::clicked, this, [this] { UseCurrent(true); });
    // Fills the list once at construction, before any signal has fired.
    Refill();
}

void CHistoryBar::Refill()
{
    // The data source list follows the history; the choice stays when it is still there.
    const QString chosen = m_dataSources->currentIndex() > 0 ? m_dataSources->currentText() : QString();
    const QStringList sources = m_history.GetDataSources();
    // Rebuilt only when the item count no longer matches the sources plus the leading item.
    if (m_dataSources->count() != sources.size() + 1) {
        // Without the blocker, clear() and addItems would emit currentIndexChanged and re-enter
        // Refill during the rebuild.
        const QSignalBlocker block(m_dataSources);
        m_dataSources->clear();
        m_dataSources->addItem(kAllSources);
        m_dataSources->addItems(sources);
        // findText gives -1 when the chosen source has gone, and qMax then falls back to item 0.
        m_dataSources->setCurrentIndex(qMax(0, m_dataSources->findText(chosen)));
    }
    const QString source = m_dataSources->currentIndex() > 0 ? m_dataSources->currentText() : QString();
    m_shown = m_history.Find(m_filter->text(), source);
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(m_shown.size());
    for (const CHistoryEntry& entry : std::as_const(m_shown)) {
        QString statement = entry.statement;
        // Newlines become spaces so a statement stays on one row; the tooltip on column 5 keeps
        // the text as it was.
        statement.replace(QLatin1Char('\n'), QLatin1Char(' '));
        auto* item = new QTreeWidgetItem(
            {entry.time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), entry.dataSource,
             QStringLiteral("%1 ms").arg(entry.milliseconds), entry.rows >= 0 ? QString::number(entry.rows) : QString(),
             entry.ok          ? QStringLiteral("erfolgreich")
             : entry.cancelled ? QStringLiteral("abgebrochen")
                               : QStringLiteral("Fehler"),
             statement});
        item->setToolTip(5, entry.statement);
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    // With no entries both buttons are disabled; otherwise the first row becomes current so they
    // act at once.
    const bool any = !m_shown.isEmpty();
    m_toEditor->setEnabled(any);
    m_run->setEnabled(any);
    if (any)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void CHistoryBar::UseCurrent(bool run)
{
    // indexOfTopLevelItem gives -1 without a current item; the bounds check and the empty-callback
    // check each return without doing anything.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0 || row >= m_shown.size() || !m_use)
        return;
    m_use(m_shown.at(row), run);
}
