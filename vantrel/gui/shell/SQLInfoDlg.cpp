/*
 * Lists the data types a data source reports and, for the selected type, its properties as name
 * and value rows. The type records are read once in the constructor into m_records, under a hold
 * on the database and through CCatalogReads::RunAside. The list rows keep the same order as the
 * records, so a row number indexes the record that ShowProperties shows.
 */
#include "shell/SQLInfoDlg.h"

#include "catalog/DriverInfo.h"
#include "catalog/CatalogReads.h"
#include "catalog/Schema.h"
#include "catalog/ZDatabase.h"
#include "resources/Artwork.h"
#include "shell/DataSourceFacts.h"

#include <QLabel>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CSQLInfoDlg::CSQLInfoDlg(const CZDSN& dsn, CZDatabase* database, const QString& preselect, QWidget* parent)
    : CZDialog(Artwork::ApplicationIcon(), QStringLiteral("Datentypen der Datenquelle"),
               QStringLiteral("Dieser Dialog stellt Informationen über die Datentypen und deren Eigenschaften einer "
                              "Datenquelle bereit."),
               parent),
      m_types(new QListWidget), m_properties(new QTreeWidget)
{
    setWindowTitle(QStringLiteral("Datentypen"));
    m_types->setAccessibleName(QStringLiteral("Datentypen"));
    m_properties->setAccessibleName(QStringLiteral("Eigenschaften des Datentyps"));
    m_properties->setHeaderLabels({QStringLiteral("Eigenschaft"), QStringLiteral("Wert")});
    m_properties->setColumnWidth(0, 110);
    m_properties->setRootIsDecorated(false);

    // Read while nothing else uses the connection; a running script keeps the list empty.
    const CDatabaseHold hold(database, this);
    const bool busy = !hold && database && database->IsOpen();
    // A hold on a database without a schema also leaves the list empty, and no busy notice is
    // shown.
    if (hold && database->GetSchema())
        CCatalogReads::RunAside([&] { DriverInfo::TypeRecords(*database->GetSchema(), m_records); });
    for (const QString& record : m_records)
        m_types->addItem(DriverInfo::TypeNameOf(record));
    // This is connected before the preselection below, so selecting the preselected type already
    // fills the properties.
    connect(m_types, &QListWidget::currentRowChanged, this, &CSQLInfoDlg::ShowProperties);
    const QList<QListWidgetItem*> found = m_types->findItems(preselect, Qt::MatchExactly);
    // A name that is not in the list selects nothing, and the properties stay empty.
    if (!preselect.isEmpty() && !found.isEmpty())
        m_types->setCurrentItem(found.first());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    connect(buttons, &QDialogButtonBox::rejected, this, &CSQLInfoDlg::reject);
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_types, 1);
    lists->addWidget(m_properties, 2);
    auto* layout = new QVBoxLayout(Body());
    layout->addWidget(new CDataSourceFacts(dsn, database));
    if (busy)
        layout->addWidget(CDataSourceFacts::BusyNotice(dsn));
    layout->addLayout(lists);
    layout->addWidget(buttons);
    resize(560, 440);
}

void CSQLInfoDlg::ShowProperties(int row)
{
    // Painting is paused while the rows are replaced.
    m_properties->setUpdatesEnabled(false);
    m_properties->clear();
    // Row -1, sent when the list has no current item, leaves the table empty.
    if (row >= 0 && row < m_records.size())
        for (const auto& [key, value] : DriverInfo::PropertiesOf(m_records[row])) {
            auto* item = new QTreeWidgetItem({key, value});
            item->setToolTip(0, key);
            item->setToolTip(1, value);
            m_properties->addTopLevelItem(item);
        }
    // The names ("LITERAL_PREFIX", "AUTO_UNIQUE_VALUE") are wider than the column's first width.
    m_properties->resizeColumnToContents(0);
    // The column fits its longest name but never becomes narrower than 110 pixels.
    m_properties->setColumnWidth(0, qMax(110, m_properties->columnWidth(0)));
    m_properties->setUpdatesEnabled(true);
}
