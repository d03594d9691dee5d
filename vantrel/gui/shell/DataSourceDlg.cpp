/*
 * Edits one data source entry in a form of name, driver and description, plus a table of driver
 * keys. On OK it hands the entry, together with the data source being replaced, to
 * DataSourceWriter::Write. GetEntry reads the fields anew on each call, so a refused write leaves
 * the dialog open with the user's input, and GetError holds the refusal text. For a new data
 * source, changing the driver replaces the table with that driver's default keys.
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
      m_driver(new QComboBox), m_description(new QLineEdit(dataSource.description)), m_table(new CAttributeTable(QStringLiteral("Schlüssel und Werte des Treibers")))
{
    const QString kind = CZDSN::GetTypeName(dataSource.type);
    // The title tells editing from creating: a valid `previous` means an existing data source is
    // being edited.
    setWindowTitle(previous.IsValid() ? QStringLiteral("%1 bearbeiten").arg(kind) : QStringLiteral("Neue %1").arg(kind));
    m_name->setAccessibleName(QStringLiteral("Name der Datenquelle"));
    m_description->setAccessibleName(QStringLiteral("Beschreibung"));
    m_driver->setAccessibleName(QStringLiteral("ODBC-Treiber"));
    // When no installed drivers are given, the entry's own driver is the only choice, so the box
    // is never empty.
    m_driver->addItems(drivers.isEmpty() ? QStringList{dataSource.driver} : drivers);
    // If the entry's driver is not in the list, the first item stays selected.
    m_driver->setCurrentText(dataSource.driver);
    // With only one driver there is nothing to choose, so the box is disabled.
    m_driver->setEnabled(m_driver->count() > 1);
    SetAttributes(dataSource.attributes);
    // Only a new data source follows the driver box with default keys; an edited one keeps its
    // keys when the driver changes. The connection is made after the table has been filled, so the
    // setCurrentText above does not overwrite the entry's attributes.
    if (!previous.IsValid())
        connect(m_driver, &QComboBox::currentTextChanged, this,
                [this](const QString& driver) { SetAttributes(DataSourceWriter::DefaultAttributes(driver)); });

    auto* browse = new QPushButton(QStringLiteral("Datenbank&datei..."));
    browse->setToolTip(QStringLiteral("Wählt die Datei für den Schlüssel \"Database\"."));
    connect(browse, &QPushButton::clicked, this, &CDataSourceDlg::ChooseDatabaseFile);
    QHBoxLayout* rowButtons = m_table->CreateRowButtons();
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

void CDataSourceDlg::SetAttributes(const QList<QPair<QString, QString>>& attributes)
{
    m_table->SetAttributes(attributes);
}

CDataSourceEntry CDataSourceDlg::GetEntry() const
{
    CDataSourceEntry dataSource;
    dataSource.type = m_type;
    dataSource.name = m_name->text();
    dataSource.driver = m_driver->currentText();
    dataSource.description = m_description->text();
    dataSource.attributes = m_table->Attributes();
    return dataSource;
}

void CDataSourceDlg::ChooseDatabaseFile()
{
    const QString key = QStringLiteral("Database");
    const QString current = m_table->Value(key);
    // A save dialog lets the user name a database file that does not exist yet.
    // DontConfirmOverwrite suppresses the overwrite question, since nothing is written to the file
    // here.
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Datenbankdatei wählen"), current,
                                                      QStringLiteral("SQLite-Datenbanken (*.db *.sqlite *.sqlite3);;Alle Dateien (*)"),
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
    // Cancel returns an empty name and leaves the key as it was.
    if (file.isEmpty())
        return;
    m_table->SetValue(key, file);
}

void CDataSourceDlg::accept()
{
    // An empty text from Write means success. m_error is kept either way, so GetError reports the
    // last attempt.
    m_error = DataSourceWriter::Write(GetEntry(), m_previous);
    if (!m_error.isEmpty()) {
        CZUserInterface::Current().Message(m_error, CZReport::KindError);
        return;
    }
    CZDialog::accept();
}
