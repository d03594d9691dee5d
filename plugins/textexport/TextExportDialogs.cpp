/*
 * Builds the Qt widgets of the text export: a page that loads six fields of a settings set into
 * controls and writes them back on Apply, an information dialog, and two modal entry points.
 * Settings puts the page in a tab of a dialog and applies it only when OK closes that dialog. Both
 * entry points first check for a widget application and otherwise report that the dialog is not
 * available, answering as for Cancel.
 */
#include "TextExportDialogs.h"

#include "engine/Report.h"
#include "engine/UserInterface.h"
#include "plugins/PluginObject.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

bool HaveDesktop()
{
    // qobject_cast yields null for a QCoreApplication or QGuiApplication, so only a widget
    // application counts.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

int NotAvailable()
{
    CZUserInterface::Current().Message(CZPluginObject::DialogNotAvailable(), CZReport::KindInformation);
    return CZUserInterface::AnswerCancel;
}

}

// The page keeps a reference to the settings, which must outlive it; Apply writes through it.
CTextExportPage::CTextExportPage(CTextExportPP& settings, QWidget* parent) : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("TextExportPage"));
    setWindowTitle(QStringLiteral("Text Export"));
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
    // Parented to the page, the group makes the two radio buttons exclusive; ids 0 and 1 match
    // separatorKind.
    auto* group = new QButtonGroup(this);
    group->addButton(m_tab, 0);
    group->addButton(m_other, 1);
    separatorLayout->addWidget(m_tab, 0, 0);
    separatorLayout->addWidget(m_other, 1, 0);
    separatorLayout->addWidget(m_separator, 1, 1);
    optionsLayout->addWidget(separators);

    m_rowNumbers = new QCheckBox(QStringLiteral("&Zeilennummern beim Export hinzufügen (vorangestellt Spalte)"), options);
    m_rowNumbers->setObjectName(QStringLiteral("rowNumbers"));
    m_colNames = new QCheckBox(QStringLiteral("Spaltennamen als erste zeile hinzufügen"), options);
    m_colNames->setObjectName(QStringLiteral("colNames"));
    optionsLayout->addWidget(m_rowNumbers);
    optionsLayout->addWidget(m_colNames);
    layout->addWidget(options);

    auto* info = new QPushButton(QStringLiteral("Info..."), this);
    info->setObjectName(QStringLiteral("info"));
    // A modal dialog parented to the page, destroyed when the lambda returns.
    QObject::connect(info, &QPushButton::clicked, this, [this] {
        CAboutDlg dialog(this);
        dialog.exec();
    });
    auto* infoRow = new QHBoxLayout;
    infoRow->addStretch(1);
    infoRow->addWidget(info);
    layout->addLayout(infoRow);
    layout->addStretch(1);

    // Any separatorKind other than 0 selects the second radio button; the separator text is shown
    // either way.
    m_enabled->setChecked(settings.enabled);
    m_fileName->setText(settings.fileName);
    (settings.separatorKind == 0 ? m_tab : m_other)->setChecked(true);
    m_separator->setText(settings.separatorText);
    m_rowNumbers->setChecked(settings.rowNumbers);
    m_colNames->setChecked(settings.colNames);
}

void CTextExportPage::Apply()
{
    m_settings.enabled = m_enabled->isChecked();
    m_settings.fileName = m_fileName->text();
    // separatorText is kept even with tab chosen, so switching back restores it; quote, encoding
    // and lineEnd have no control and stay as they were.
    m_settings.separatorKind = m_tab->isChecked() ? 0 : 1;
    m_settings.separatorText = m_separator->text();
    m_settings.rowNumbers = m_rowNumbers->isChecked();
    m_settings.colNames = m_colNames->isChecked();
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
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

namespace TextExportDialogs {

int Settings(const QString& title, CTextExportPP& settings)
{
    if (!HaveDesktop())
        return NotAvailable();
    // Lives on the stack; with no active window it becomes a top-level dialog.
    QDialog sheet(QApplication::activeWindow());
    sheet.setObjectName(QStringLiteral("TextExportSheet"));
    sheet.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&sheet);
    auto* tabs = new QTabWidget(&sheet);
    // Owned by the tab widget, so it is deleted with the sheet when the function returns.
    auto* page = new CTextExportPage(settings, tabs);
    tabs->addTab(page, page->windowTitle());
    layout->addWidget(tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &sheet);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &sheet, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel or closing the window leaves the settings untouched; Apply runs while the page still
    // exists.
    if (sheet.exec() != QDialog::Accepted)
        return CZUserInterface::AnswerCancel;
    page->Apply();
    return CZUserInterface::AnswerOk;
}

int About()
{
    if (!HaveDesktop())
        return NotAvailable();
    CAboutDlg dialog(QApplication::activeWindow());
    // Closing the window counts as Cancel, since only accept gives Accepted.
    return dialog.exec() == QDialog::Accepted ? CZUserInterface::AnswerOk : CZUserInterface::AnswerCancel;
}

}
