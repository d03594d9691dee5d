// The plug-in's dialogs module: its one entry point hands the plug-in the dialogs' functions.
#include "TextExportDialogs.h"
#include "TextExportUi.h"

#include "engine/Report.h"
#include "engine/UserInterface.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds all controls first and only then loads them from the settings. The page keeps a reference
// to the settings, so the settings object must outlive the page. Nothing is written back to the
// settings until OnApply.
CTextExportPage::CTextExportPage(CTextExportPP& settings, QWidget* parent)
    : CZPropertyPage(QStringLiteral("Text Export"), parent), m_settings(settings)
{
    setObjectName(QStringLiteral("TextExportPage"));
    // Every widget and layout here gets a parent, so Qt deletes them together with the page.
    auto* layout = new QVBoxLayout(this);

    m_enabled = new QCheckBox(QStringLiteral("Aktiviert (für die aktuelle Abfrage)"), this);
    m_enabled->setObjectName(QStringLiteral("enabled"));
    layout->addWidget(m_enabled);

    auto* options = new QGroupBox(QStringLiteral(" Optionen zum Text-Export "), this);
    auto* optionsLayout = new QVBoxLayout(options);
    auto* fileRow = new QHBoxLayout;
    auto* fileLabel = new QLabel(QStringLiteral("&Datei:"), options);
    m_fileName = new QLineEdit(options);
    m_fileName->setObjectName(QStringLiteral("fileName"));
    fileLabel->setBuddy(m_fileName);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(m_fileName, 1);
    optionsLayout->addLayout(fileRow);

    auto* separators = new QGroupBox(QStringLiteral("Trennzeichen"), options);
    auto* separatorLayout = new QGridLayout(separators);
    m_tab = new QRadioButton(QStringLiteral("&Tabstopp"), separators);
    m_tab->setObjectName(QStringLiteral("tab"));
    m_other = new QRadioButton(QStringLiteral("Anderes Zeichen:"), separators);
    m_other->setObjectName(QStringLiteral("other"));
    m_separator = new QLineEdit(separators);
    m_separator->setObjectName(QStringLiteral("separator"));
    // The group ids 0 and 1 match the separatorKind values, although the constructor and OnApply
    // read the two radio buttons directly rather than the group.
    auto* group = new QButtonGroup(this);
    group->addButton(m_tab, 0);
    group->addButton(m_other, 1);
    separatorLayout->addWidget(m_tab, 0, 0);
    separatorLayout->addWidget(m_other, 1, 0);
    separatorLayout->addWidget(m_separator, 1, 1);
    optionsLayout->addWidget(separators);

    m_rowNumbers = new QCheckBox(QStringLiteral("&Zeilennummern beim Export hinzufügen (vorangestellte Spalte)"), options);
    m_rowNumbers->setObjectName(QStringLiteral("rowNumbers"));
    m_colNames = new QCheckBox(QStringLiteral("Spaltennamen als erste Zeile hinzufügen"), options);
    m_colNames->setObjectName(QStringLiteral("colNames"));
    optionsLayout->addWidget(m_rowNumbers);
    optionsLayout->addWidget(m_colNames);
    m_quote = new QCheckBox(QStringLiteral("Werte bei Bedarf in Anführungszeichen"), options);
    m_quote->setObjectName(QStringLiteral("quote"));
    m_quote->setToolTip(QStringLiteral("Werte mit Trennzeichen, Anführungszeichen oder Zeilenumbruch werden in "
                                       "doppelte Anführungszeichen gesetzt (RFC 4180)."));
    optionsLayout->addWidget(m_quote);
    auto* encodingRow = new QHBoxLayout;
    auto* encodingLabel = new QLabel(QStringLiteral("Zeichen&satz:"), options);
    m_encoding = new QComboBox(options);
    m_encoding->setObjectName(QStringLiteral("encoding"));
    m_encoding->setAccessibleName(QStringLiteral("Zeichensatz"));
    // The items are added in EncodingNames order, and the combo index is used as the Encoding
    // value both here and in OnApply. So each name's position must equal its enum value.
    for (const QString& name : CTextExportPP::EncodingNames())
        m_encoding->addItem(name);
    encodingLabel->setBuddy(m_encoding);
    encodingRow->addWidget(encodingLabel);
    encodingRow->addWidget(m_encoding, 1);
    optionsLayout->addLayout(encodingRow);
    layout->addWidget(options);

    auto* info = new QPushButton(QStringLiteral("Info..."), this);
    info->setObjectName(QStringLiteral("info"));
    // The about dialog lives on the stack with the page as parent, and exec blocks until it is
    // closed.
    QObject::connect(info, &QPushButton::clicked, this, [this] {
        CTextExportAboutDlg dialog(this);
        dialog.exec();
    });
    auto* infoRow = new QHBoxLayout;
    infoRow->addStretch(1);
    infoRow->addWidget(info);
    layout->addLayout(infoRow);
    layout->addStretch(1);

    m_enabled->setChecked(settings.enabled);
    m_fileName->setText(settings.fileName);
    (settings.separatorKind == 0 ? m_tab : m_other)->setChecked(true);
    m_separator->setText(settings.separatorText);
    m_rowNumbers->setChecked(settings.rowNumbers);
    m_colNames->setChecked(settings.colNames);
    m_quote->setChecked(settings.quote);
    m_encoding->setCurrentIndex(int(settings.encoding));
    m_fileName->setAccessibleName(QStringLiteral("Datei"));
    m_separator->setAccessibleName(QStringLiteral("Anderes Zeichen"));
}

// Checks both fields before writing anything. On a refusal the settings are left as they were, a
// warning goes through the current user interface, and the focus moves to the offending field.
bool CTextExportPage::OnApply()
{
    const auto refuse = [this](QLineEdit* field, const QString& text) {
        CZUserInterface::Current().Message(text, CZReport::KindWarning);
        field->setFocus();
        return false;
    };
    // A name made only of blanks counts as empty. A name with blanks around it passes, and it is
    // stored untrimmed below.
    if (m_fileName->text().trimmed().isEmpty())
        return refuse(m_fileName, QStringLiteral("Bitte geben Sie den Namen der Exportdatei an."));
    // The separator is only required when "other" is chosen. With the tab chosen, an empty
    // separator text passes and is stored as it is.
    if (m_other->isChecked() && m_separator->text().isEmpty())
        return refuse(m_separator, QStringLiteral("Bitte geben Sie ein Trennzeichen an oder wählen Sie \"Tabstopp\"."));
    m_settings.enabled = m_enabled->isChecked();
    m_settings.fileName = m_fileName->text();
    m_settings.separatorKind = m_tab->isChecked() ? 0 : 1;
    m_settings.separatorText = m_separator->text();
    m_settings.rowNumbers = m_rowNumbers->isChecked();
    m_settings.colNames = m_colNames->isChecked();
    m_settings.quote = m_quote->isChecked();
    // The index is cast back to the enum, relying on the name order set up in the constructor.
    m_settings.encoding = CTextExportPP::Encoding(m_encoding->currentIndex());
    return true;
}

CTextExportAboutDlg::CTextExportAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TextExportAbout"));
    setWindowTitle(QStringLiteral("Info über Text Export"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b>Text Export</b>"), this));
    layout->addWidget(new QLabel(QStringLiteral("Version %1.%2.%3.%4")
                                     .arg(VTL_VERSION_MAJOR)
                                     .arg(VTL_VERSION_MINOR)
                                     .arg(VTL_VERSION_PATCH)
                                     .arg(VTL_VERSION_TWEAK),
                                 this));
    layout->addWidget(new QLabel(QStringLiteral("Schreibt Ergebnismengen in Textdateien mit Trennzeichen."), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

namespace {

// The page is created without a parent, so whoever shows it owns it. The QPointer guard turns null
// once the page is deleted.
CZPropertyPage* NewPage(CTextExportPP& settings, QPointer<QObject>& guard)
{
    auto* page = new CTextExportPage(settings);
    guard = page;
    return page;
}

// The sheet is modal and parented to the active window, and the page handed to AddPage is deleted
// by the sheet. The settings change only if the page's OnApply accepts, and DoModal's answer is
// returned unchanged.
int Settings(const QString& title, CTextExportPP& settings)
{
    CZPropertySheet sheet(title, QApplication::activeWindow());
    sheet.setObjectName(QStringLiteral("TextExportSheet"));
    sheet.AddPage(new CTextExportPage(settings));
    return sheet.DoModal();
}

int About()
{
    CTextExportAboutDlg dialog(QApplication::activeWindow());
    // Only an accepted dialog maps to AnswerOk. Closing it any other way, for example with Escape,
    // gives AnswerCancel.
    return dialog.exec() == QDialog::Accepted ? CZUserInterface::AnswerOk : CZUserInterface::AnswerCancel;
}

// The function table has static storage, so the pointer the entry point returns stays valid while
// the module is loaded.
const TextExportUi kUi{NewPage, Settings, About};

}

// extern "C" and default visibility keep the unmangled name exported, so it matches
// VTL_TEXTEXPORT_UI_ENTRY for symbol lookup.
extern "C" __attribute__((visibility("default"))) const TextExportUi* VTLPTextExportUi()
{
    return &kUi;
}
