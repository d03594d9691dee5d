/*
 * Shows, for one data source, the ODBC functions with their identifier, standard, level and
 * whether the driver supports them, and one bar per conformance level counting the supported
 * functions. Everything is read once in the constructor from DriverInfo::ReadConformance. The
 * connection handle is passed only when a hold on the open database is obtained. A busy notice is
 * added when the database is open but the hold is refused.
 */
#include "shell/SQLFunctionsDlg.h"

#include "ZDataSources.h"
#include "catalog/DriverInfo.h"
#include "catalog/ZDatabase.h"
#include "resources/Artwork.h"
#include "shell/DataSourceFacts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CSQLFunctionsDlg::CSQLFunctionsDlg(const CZDSN& dsn, CZDatabase* database, QWidget* parent)
    : CZDialog(Artwork::ApplicationIcon(), QStringLiteral("Konformität der ODBC-Schnittstelle"),
               QStringLiteral("Jeder ODBC-Treiber muss mindestens die Core-Stufe der Schnittstelle erfüllen. Da die "
                              "Core-Stufe alles bietet, was die meisten allgemeinen, interoperablen Anwendungen "
                              "brauchen, arbeitet der Treiber mit solchen Anwendungen zusammen."),
               parent),
      m_functions(new QTreeWidget), m_driver(new QLineEdit)
{
    setWindowTitle(QStringLiteral("Interface Conformance Level"));
    m_functions->setAccessibleName(QStringLiteral("ODBC-Funktionen"));
    m_functions->setRootIsDecorated(false);
    m_functions->setHeaderLabels({QStringLiteral("Funktion"), QStringLiteral("ID"), QStringLiteral("Compliance"),
                                  QStringLiteral("Level"), QStringLiteral("Unterstützt")});
    // There is one width for each of the five header labels above.
    const int widths[] = {200, 70, 150, 80, 80};
    for (int column = 0; column < 5; ++column)
        m_functions->setColumnWidth(column, widths[column]);

    auto* source = new QLineEdit(dsn.GetAsString());
    source->setReadOnly(true);
    source->setAccessibleName(QStringLiteral("Datenquelle"));
    QString driver;
    // The driver name is looked up from the data source alone, without touching the connection.
    KELV::ODBC::GetDriverByDataSource(dsn, driver);
    m_driver->setText(driver);
    m_driver->setReadOnly(true);
    m_driver->setAccessibleName(QStringLiteral("ODBC Treiber"));

    const CDatabaseHold hold(database, this);
    // Busy means the hold was refused while the database is open. A closed or missing database
    // gets no notice.
    const bool busy = !hold && database && database->IsOpen();
    const DriverInfo::Conformance conformance =
        DriverInfo::ReadConformance(hold && database->IsOpen() ? database->GetHDBC() : SQL_NULL_HDBC);
    for (const DriverInfo::FunctionRow& row : conformance.rows)
        m_functions->addTopLevelItem(new QTreeWidgetItem({row.name, QString::number(row.id), row.standard, row.level,
                                                          row.supported ? QStringLiteral("Ja") : QStringLiteral("Nein")}));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datenquelle:"), source);
    form->addRow(QStringLiteral("ODBC Treiber:"), m_driver);
    const char* const levels[] = {"Core:", "Level 1:", "Level 2:"};
    for (int level = 0; level < 3; ++level) {
        m_bars[level] = new QProgressBar;
        // chopped(1) drops the colon, so "Level 1:" becomes the accessible name "Level 1".
        m_bars[level]->setAccessibleName(QString::fromLatin1(levels[level]).chopped(1));
        // An empty range would make the bar a busy indicator.
        m_bars[level]->setRange(0, qMax(1, conformance.total[level]));
        m_bars[level]->setValue(conformance.supported[level]);
        // Example: 38 of 40 reads "38 / 40". A level with no functions gets the range 0 to 1 and
        // reads "0 / 0".
        m_bars[level]->setFormat(QStringLiteral("%1 / %2").arg(conformance.supported[level]).arg(conformance.total[level]));
        form->addRow(QString::fromLatin1(levels[level]), m_bars[level]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    connect(buttons, &QDialogButtonBox::rejected, this, &CSQLFunctionsDlg::reject);
    auto* layout = new QVBoxLayout(Body());
    layout->addLayout(form);
    if (busy)
        layout->addWidget(CDataSourceFacts::BusyNotice(dsn));
    layout->addWidget(m_functions);
    layout->addWidget(buttons);
    resize(640, 520);
}
