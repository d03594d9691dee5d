/*
 * Lets the user create or change one saved query (a name, a database product and its SQL) in a
 * CQueryManager2 catalogue that the dialog holds by reference. The constructor builds the form and
 * fills the product list, then calls SetStart with empty values. Each SetStart call records the
 * starting values, sets the title, header and note for a new or an existing query, and calls Reset
 * to copy those values into the widgets. accept checks the input against the starting values and
 * the catalogue. For an existing query it deletes the old entry and then stores the new one, so a
 * rename or a text change leaves a single entry.
 */
#include "settings/QueryEditDlg.h"

#include "engine/ReportReceiver.h"
#include "engine/UserInterface.h"
#include "resources/Artwork.h"
#include "settings/QueryManager2.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shown below the fields for every new query, and when editing a query whose product is the
// default product.
const QString kDefaultNote = QStringLiteral("Eine Default-Abfrage gilt für alle Datenbanken, für die keine spezielle "
                                            "Abfrage mit der gleichen Bezeichnung definiert ist");

}

// The widgets are created in the initializer list and parented by the layouts built below. The
// closing SetStart call with empty strings leaves the dialog consistent even if the caller never
// calls SetStart.
CQueryEditDlg::CQueryEditDlg(CQueryManager2& catalogue, bool isNew, QWidget* parent)
    : CZDialog(Artwork::ApplicationIcon(), QString(), QString(), parent), m_catalogue(catalogue), m_new(isNew),
      m_name(new QLineEdit), m_product(new QComboBox), m_text(new QPlainTextEdit), m_note(new QLabel)
{
    setMinimumSize(560, 420);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setAccessibleName(QStringLiteral("Bezeichnung"));
    m_product->setObjectName(QStringLiteral("product"));
    m_product->setAccessibleName(QStringLiteral("DBMS"));
    m_text->setObjectName(QStringLiteral("sql"));
    m_text->setAccessibleName(QStringLiteral("SQL"));
    m_note->setWordWrap(true);

    // The default product is appended before duplicates are removed, so it appears exactly once,
    // sorted case-insensitively among the products the configuration file knows.
    QStringList products = CQueryManager2::KnownProducts(catalogue.GetConfigFile());
    products.append(CQuery::DefaultProduct());
    products.removeDuplicates();
    products.sort(Qt::CaseInsensitive);
    m_product->addItems(products);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Bezeichnung:"), m_name);
    form->addRow(QStringLiteral("DBMS:"), m_product);
    auto* sqlGroup = new QGroupBox(QStringLiteral(" SQL "));
    (new QVBoxLayout(sqlGroup))->addWidget(m_text);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QPushButton* reset = buttons->addButton(QStringLiteral("Zurücksetzen"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("reset"));
    connect(reset, &QPushButton::clicked, this, &CQueryEditDlg::Reset);
    connect(buttons, &QDialogButtonBox::accepted, this, &CQueryEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CQueryEditDlg::reject);

    auto* layout = new QVBoxLayout(Body());
    layout->addLayout(form);
    layout->addWidget(sqlGroup, 1);
    layout->addWidget(m_note);
    layout->addWidget(buttons);
    // Gives the start values, title and note a defined state; a later SetStart call replaces all
    // of them.
    SetStart(QString(), QString(), QString());
}

void CQueryEditDlg::SetStart(const QString& name, const QString& product, const QString& text)
{
    m_startName = name;
    // Any product that CQuery::IsDefault accepts becomes DefaultProduct(), so it matches the combo
    // entry and compares equal to GetProduct() in accept.
    m_startProduct = CQuery::IsDefault(product) ? CQuery::DefaultProduct() : product;
    m_startText = text;
    const bool isDefault = m_startProduct == CQuery::DefaultProduct();
    // The header names the product only when an existing query is edited; a new query gets the
    // same header and the default note whatever its product.
    if (m_new) {
        setWindowTitle(QStringLiteral("Neue Abfrage estellen"));
        Header()->SetTitle(QStringLiteral("Erstellen Sie hier eine neue wiederverwendbare Abfrage"));
        m_note->setText(kDefaultNote);
    } else {
        setWindowTitle(QStringLiteral("Abfrage verändern"));
        Header()->SetTitle(isDefault ? QStringLiteral("Abfrage '%1' für alle Datenbanken bearbeiten (Default-Abfrage)").arg(name)
                                     : QStringLiteral("Abfrage '%1' für %2 bearbeiten").arg(name, m_startProduct));
        m_note->setText(isDefault ? kDefaultNote
                                  : QStringLiteral("Eine spezielle Abfrage muss sich von der Default-Abfrage "
                                                   "unterscheiden. "));
    }
    // The product can only be chosen for a new query. An existing query keeps its product; only
    // its name and text can change.
    m_product->setEnabled(m_new);
    // A start product missing from the list is appended. Without it, findText in Reset would
    // return -1 and the combo would show no product.
    if (m_product->findText(m_startProduct) < 0)
        m_product->addItem(m_startProduct);
    Reset();
}

// Also connected to the reset button; it puts back the values from the last SetStart call.
void CQueryEditDlg::Reset()
{
    m_name->setText(m_startName);
    m_text->setPlainText(m_startText);
    m_product->setCurrentIndex(m_product->findText(m_startProduct));
}

QString CQueryEditDlg::GetName() const
{
    // Trimmed, so a name of only spaces counts as empty in accept, and surrounding spaces are
    // never stored.
    return m_name->text().trimmed();
}

QString CQueryEditDlg::GetProduct() const
{
    return m_product->currentText();
}

QString CQueryEditDlg::GetText() const
{
    return m_text->toPlainText();
}

void CQueryEditDlg::accept()
{
    const QString name = GetName();
    const QString product = GetProduct();
    const QString text = GetText();
    // With nothing changed, OK closes as accepted without any checks or catalogue writes, even
    // when every field is empty.
    if (name == m_startName && product == m_startProduct && text == m_startText) {
        CZDialog::accept();
        return;
    }
    CZUserInterface& ui = CZUserInterface::Current();
    if (name.isEmpty()) {
        ui.Message(QStringLiteral("Bitte geben Sie eine Bezeichnung für Ihre Abfrage ein!"), CZReport::KindError);
        return;
    }
    if (text.isEmpty()) {
        ui.Message(QStringLiteral("Bitte geben Sie SQL-Anweisung für Ihre Abfrage ein!"), CZReport::KindError);
        return;
    }
    // A product's text equal to the default would only repeat it, also when the product has a text
    // of its own that the lookup finds first.
    QString existing;
    // The lookup with an empty product is used here to fetch the query's default text, which is
    // compared only when the chosen product is not the default.
    QString fallback;
    if ((m_catalogue.GetText(name, product, existing) && existing == text)
        || (!CQuery::IsDefault(product) && m_catalogue.GetText(name, QString(), fallback) && fallback == text)) {
        ui.Message(QStringLiteral("Die Abfrage existiert bereits.\n\nDiese Meldung erhalten Sie auch dann, wenn die "
                                  "angegebene SQL-Anweisung der Default-Abfrage (gültig für alle DBMS) von '%1' "
                                  "entspricht. Hierdurch wird das Speichern redundanter Daten vermieden.")
                       .arg(name),
                   CZReport::KindWarning);
        return;
    }
    // Editing removes the old entry before storing the new one. A failed delete is only reported,
    // and storing still goes ahead.
    if (!m_new && !m_catalogue.DeleteText(m_startName, m_startProduct)) {
        // The product appears in the message only for a non-default product.
        const QString dbms = CQuery::IsDefault(m_startProduct) ? QString()
                                                               : QStringLiteral(" (DBMS: %1)").arg(m_startProduct);
        SendErrorReport(QStringLiteral("Die Abfrage '%1'%2 konnte nicht gelöscht werden.").arg(m_startName, dbms));
    }
    // If storing fails, the dialog stays open with the input intact, so OK can be pressed again.
    // The old entry has already been deleted at this point.
    if (!m_catalogue.Store(name, product, text)) {
        ui.Message(QStringLiteral("Die Abfrage '%1' konnte nicht gespeichert werden!").arg(name), CZReport::KindError);
        return;
    }
    CZDialog::accept();
}
