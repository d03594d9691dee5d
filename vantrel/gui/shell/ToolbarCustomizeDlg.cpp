/*
 * Lets the user pick which tool bars are shown and which of each bar's buttons, working on a copy
 * of the bars that the caller reads back with GetBars. The left list shows the bars with a check
 * box each. Selecting a bar fills the right list through ShowButtons. Check changes on either side
 * are written into the copy.
 */
#include "shell/ToolbarCustomizeDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
Qt::CheckState Checked(bool on)
{
    return on ? Qt::Checked : Qt::Unchecked;
}
}

CToolbarCustomizeDlg::CToolbarCustomizeDlg(const QList<Bar>& bars, const ButtonInfo& info, QWidget* parent)
    : QDialog(parent), m_bars(bars), m_info(info), m_barList(new QListWidget(this)), m_buttonList(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Anpassen"));
    m_barList->setAccessibleName(QStringLiteral("Symbolleisten"));
    m_buttonList->setAccessibleName(QStringLiteral("Schaltflächen"));
    // Check states are set before itemChanged is connected, so filling the list does not run
    // OnBarChanged.
    for (const Bar& bar : std::as_const(m_bars)) {
        auto* item = new QListWidgetItem(bar.title, m_barList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Checked(bar.visible));
    }
    connect(m_barList, &QListWidget::currentRowChanged, this, [this](int row) { ShowButtons(row); });
    connect(m_barList, &QListWidget::itemChanged, this, &CToolbarCustomizeDlg::OnBarChanged);
    connect(m_buttonList, &QListWidget::itemChanged, this, &CToolbarCustomizeDlg::OnButtonChanged);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QPushButton* reset = buttons->addButton(QStringLiteral("&Zurücksetzen"), QDialogButtonBox::ResetRole);
    connect(reset, &QPushButton::clicked, this, &CToolbarCustomizeDlg::OnReset);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("&Symbolleisten:"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("S&chaltflächen:"), this), 0, 1);
    layout->addWidget(m_barList, 1, 0);
    layout->addWidget(m_buttonList, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    static_cast<QLabel*>(layout->itemAtPosition(0, 0)->widget())->setBuddy(m_barList);
    static_cast<QLabel*>(layout->itemAtPosition(0, 1)->widget())->setBuddy(m_buttonList);
    // Selecting row 0 fires currentRowChanged, which fills the button list for the first bar.
    if (!m_bars.isEmpty())
        m_barList->setCurrentRow(0);
}

void CToolbarCustomizeDlg::ShowButtons(int bar)
{
    // setCheckState on a new item emits itemChanged, and m_filling makes OnButtonChanged ignore
    // these signals.
    m_filling = true;
    m_buttonList->clear();
    if (bar >= 0 && bar < m_bars.size()) {
        for (const int id : std::as_const(m_bars.at(bar).buttons)) {
            // Without a ButtonInfo the buttons get an empty text and icon.
            const Button button = m_info ? m_info(id) : Button();
            auto* item = new QListWidgetItem(button.icon, button.text, m_buttonList);
            // The command id is stored on the item for OnButtonChanged.
            item->setData(Qt::UserRole, id);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Checked(!m_bars.at(bar).hidden.contains(id)));
        }
    }
    m_filling = false;
}

void CToolbarCustomizeDlg::OnBarChanged(QListWidgetItem* item)
{
    const int row = m_barList->row(item);
    if (row >= 0 && row < m_bars.size())
        m_bars[row].visible = item->checkState() == Qt::Checked;
}

void CToolbarCustomizeDlg::OnButtonChanged(QListWidgetItem* item)
{
    const int bar = m_barList->currentRow();
    if (m_filling || bar < 0 || bar >= m_bars.size())
        return;
    const int id = item->data(Qt::UserRole).toInt();
    QList<int>& hidden = m_bars[bar].hidden;
    // Removing the id first keeps each id in the list at most once. For example, unchecking id 42
    // gives hidden [42], and checking it again gives [].
    hidden.removeAll(id);
    if (item->checkState() != Qt::Checked)
        hidden.append(id);
}

void CToolbarCustomizeDlg::OnReset()
{
    const int bar = m_barList->currentRow();
    if (bar < 0 || bar >= m_bars.size())
        return;
    // Only the selected bar is reset; its list is refilled so every box is checked again.
    m_bars[bar].hidden.clear();
    ShowButtons(bar);
}
