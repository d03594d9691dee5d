/*
 * Edits one ODBC data source entry: name, driver, description and a two-column table of driver
 * attribute keys and values. SetAttributes fills the table from an entry, and GetEntry reads it
 * back, skipping rows left fully empty. OK passes that entry together with the previous descriptor
 * to DataSourceWriter::Write, and the dialog closes only when Write returns no error. For a new
 * entry, choosing another driver refills the table with that driver's default attributes.
 */
#include "shell/DataSourceDlg.h"

#include "engine/Report.h"
#include "engine/UserInterface.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

CDataSourceDlg::CDataSourceDlg(const CDataSourceEntry& dataSource, const CZDSN& previous, const QStringList& drivers,
                               QWidget* parent)
    : CZDialog(parent), m_type(dataSource.type), m_previous(previous), m_name(new QLineEdit(dataSource.name)),
      m_driver(new QComboBox), m_description(new QLineEdit(dataSource.description)), m_table(new QTableWidget(0, 2))
{
    const QString kind = CZDSN::GetTypeName(dataSource.type);
    setWindowTitle(previous.IsValid() ? QStringLiteral("%1 bearbeiten").arg(kind) : QStringLiteral("Neue %1").arg(kind));
    m_name->setAccessibleName(QStringLiteral("Name der Datenquelle"));
    m_description->setAccessibleName(QStringLiteral("Beschreibung"));
    m_driver->setAccessibleName(QStringLiteral("ODBC-Treiber"));
    // With no driver list, as when editing, the combo box holds only the entry's own driver. Below
    // it is disabled whenever it has one item, so that driver cannot change.
    m_driver->addItems(drivers.isEmpty() ? QStringList{dataSource.driver} : drivers);
    // Set before the change signal is connected below, so building the dialog does not replace the
    // entry's attributes with defaults.
    m_driver->setCurrentText(dataSource.driver);
    m_driver->setEnabled(m_driver->count() > 1);
    m_table->setAccessibleName(QStringLiteral("Schlüssel und Werte des Treibers"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Schlüssel"), QStringLiteral("Wert")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    SetAttributes(dataSource.attributes);
    // Only a new entry follows the driver choice; editing keeps the stored attributes. Each change
    // discards anything the user typed into the table.
    if (!previous.IsValid())
        connect(m_driver, &QComboBox::currentTextChanged, this,
                [this](const QString& driver) { SetAttributes(DataSourceWriter::DefaultAttributes(driver)); });

    auto* add = new QPushButton(QStringLiteral("Zeile &hinzufügen"));
    auto* remove = new QPushButton(QStringLiteral("Zeile &entfernen"));
    auto* browse = new QPushButton(QStringLiteral("Datenbank&datei..."));
    browse->setToolTip(QStringLiteral("Wählt die Datei für den Schlüssel \"Database\"."));
    // Adds an empty row at the end and puts the cursor in its key cell; if the user leaves it
    // empty, GetEntry drops it.
    connect(add, &QPushButton::clicked, this, [this] {
        m_table->insertRow(m_table->rowCount());
        m_table->setCurrentCell(m_table->rowCount() - 1, 0);
    });
    // currentRow is -1 when no row is current, and the check turns that case into nothing.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_table->currentRow() >= 0)
            m_table->removeRow(m_table->currentRow());
    });
    connect(browse, &QPushButton::clicked, this, &CDataSourceDlg::ChooseDatabaseFile);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch();
    rowButtons->addWidget(browse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDataSourceDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDataSourceDlg::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), m_name);
    form->addRow(QStringLiteral("&Treiber:"), m_driver);
    form->addRow(QStringLiteral("&Beschreibung:"), m_description);
    auto* layout = new QVBoxLayout(Body());
    layout->addLayout(form);
    layout->addWidget(m_table);
    layout->addLayout(rowButtons);
    layout->addWidget(buttons);
    resize(480, 360);
}

// Clears all rows, then appends one row per pair in list order; an empty list leaves an empty
// table.
void CDataSourceDlg::SetAttributes(const QList<QPair<QString, QString>>& attributes)
{
    m_table->setRowCount(0);
    for (const auto& [key, value] : attributes) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(key));
        m_table->setItem(row, 1, new QTableWidgetItem(value));
    }
}

// Builds a fresh entry from the widgets on every call; the type is the one the dialog was opened
// with, since there is no control for it.
CDataSourceEntry CDataSourceDlg::GetEntry() const
{
    CDataSourceEntry dataSource;
    dataSource.type = m_type;
    dataSource.name = m_name->text();
    dataSource.driver = m_driver->currentText();
    dataSource.description = m_description->text();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem* key = m_table->item(row, 0);
        const QTableWidgetItem* value = m_table->item(row, 1);
        // A row the user added and left empty is no key.
        if ((!key || key->text().isEmpty()) && (!value || value->text().isEmpty()))
            continue;
        // A row with only one side filled is kept and the missing side becomes an empty string.
        // For example, key Database with no value item gives the pair (Database, empty).
        dataSource.attributes.append({key ? key->text() : QString(), value ? value->text() : QString()});
    }
    return dataSource;
}

// Finds the first row whose key is Database in any case, so DATABASE also matches. Its value is
// offered as the starting path, and the chosen file is written into that row, or into a new
// Database row at the end when none matched.
void CDataSourceDlg::ChooseDatabaseFile()
{
    int row = 0;
    // Rows without a key item are passed over; the loop ends with row equal to rowCount when no
    // key matches.
    while (row < m_table->rowCount()
           && !(m_table->item(row, 0) && m_table->item(row, 0)->text().compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0))
        ++row;
    const QString current = row < m_table->rowCount() && m_table->item(row, 1) ? m_table->item(row, 1)->text() : QString();
    // A save dialog, so a file that does not exist yet can be named. Overwrite confirmation is
    // turned off, since picking an existing database file does not overwrite it here.
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Datenbankdatei wählen"), current,
                                                      QStringLiteral("SQLite-Datenbanken (*.db *.sqlite *.sqlite3);;Alle Dateien (*)"),
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
    // Cancelling returns an empty name and leaves the table as it was.
    if (file.isEmpty())
        return;
    if (row == m_table->rowCount()) {
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Database")));
    }
    m_table->setItem(row, 1, new QTableWidgetItem(file));
}

// After a failed write the error stays in m_error and the dialog stays open, so the user can
// correct the entry and try again.
void CDataSourceDlg::accept()
{
    m_error = DataSourceWriter::Write(GetEntry(), m_previous);
    if (!m_error.isEmpty()) {
        CZUserInterface::Current().Message(m_error, CZReport::KindError);
        return;
    }
    CZDialog::accept();
}
