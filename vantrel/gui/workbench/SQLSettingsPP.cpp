/*
 * Builds the run-settings page with two check boxes and a row-limit field, loads it from a
 * RunSettings value and turns the fields back into one. SetSettings keeps the shown value, so
 * OnApply can lay the fields over it and pass the result to the apply callback. Members of
 * RunSettings that the page does not show keep their values this way.
 */
#include "workbench/SQLSettingsPP.h"

#include "engine/Report.h"
#include "engine/UserInterface.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

CSQLSettingsPP::CSQLSettingsPP(QWidget* parent)
    : CZPropertyPage(QStringLiteral("Allgemeines"), parent),
      m_gridView(new QCheckBox(QStringLiteral("Tabellarische Ansicht für SELECT-Statements verwenden"))),
      m_outputPane(new QCheckBox(QStringLiteral("Ausgabefenster für Meldungen verwenden"))),
      m_maxRows(new QLineEdit)
{
    setWindowTitle(QStringLiteral("Allgemeines"));
    // Digits only, and no more than an int holds.
    m_maxRows->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this));
    auto* group = new QGroupBox(QStringLiteral(" Ausgabe "));
    auto* form = new QFormLayout(group);
    form->addRow(m_gridView);
    form->addRow(m_outputPane);
    form->addRow(QStringLiteral("Maximale Anzahl darzustellender Zeilen:"), m_maxRows);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
}

void CSQLSettingsPP::SetSettings(const CSQLInterpreter::RunSettings& settings)
{
    m_shown = settings;
    m_gridView->setChecked(settings.gridView);
    m_outputPane->setChecked(settings.outputPane);
    m_maxRows->setText(QString::number(settings.maxRows));
}

CSQLInterpreter::RunSettings CSQLSettingsPP::GetSettings(const CSQLInterpreter::RunSettings& previous) const
{
    // The result starts from previous, so every member the page does not show keeps its value.
    CSQLInterpreter::RunSettings settings = previous;
    settings.gridView = m_gridView->isChecked();
    settings.outputPane = m_outputPane->isChecked();
    bool ok = false;
    // An empty field fails toInt and the limit stays as in previous; the nine-digit validator
    // keeps any accepted text within int, at most 999999999.
    const int rows = m_maxRows->text().toInt(&ok);
    if (ok && rows >= 0)
        settings.maxRows = rows;
    return settings;
}

bool CSQLSettingsPP::OnApply()
{
    // Checked here because GetSettings would quietly keep the old limit for an empty field; the
    // focus goes back to the field so the user can type a number.
    if (m_maxRows->text().isEmpty()) {
        CZUserInterface::Current().Message(
            QStringLiteral("Bitte geben Sie die maximale Anzahl darzustellender Zeilen an (0: keine Begrenzung)."),
            CZReport::KindWarning);
        m_maxRows->setFocus();
        return false;
    }
    // Without an apply callback, OK still succeeds, but the settings are passed nowhere.
    if (m_apply)
        m_apply(GetSettings(m_shown));
    return true;
}
