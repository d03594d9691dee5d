/*
 * Asks for a line number with a spin box limited to 1 through the line count and set to the
 * current line; GetLine reads the spin box after the dialog closes.
 */
#include "workbench/GotoLineDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

CGotoLineDlg::CGotoLineDlg(int current, int lines, QWidget* parent) : CZDialog(parent), m_line(new QSpinBox)
{
    setWindowTitle(QStringLiteral("Gehe zu Zeile"));
    // A text with 0 lines counts as 1, so the range is never empty.
    lines = qMax(1, lines);
    // The box takes no number outside the text, so there is nothing wrong to report.
    m_line->setRange(1, lines);
    // Out-of-range starting lines are clamped: 0 becomes 1, and 250 in a 200-line text becomes
    // 200.
    m_line->setValue(qBound(1, current, lines));
    m_line->setObjectName(QStringLiteral("line"));
    // With the value selected, the first keystroke replaces it.
    m_line->selectAll();
    const QString label = QStringLiteral("&Zeilennummer (1 - %1):").arg(lines);
    // The accessible name is the label without its mnemonic ampersand, such as "Zeilennummer (1 -
    // 200):".
    m_line->setAccessibleName(QString(label).remove(QLatin1Char('&')));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CGotoLineDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGotoLineDlg::reject);

    auto* form = new QFormLayout;
    form->addRow(label, m_line);
    auto* layout = new QVBoxLayout(Body());
    layout->addLayout(form);
    layout->addWidget(buttons);
}

int CGotoLineDlg::GetLine() const
{
    return m_line->value();
}
