/*
 * Lists the macro table's keys and values in a two-column tree. OK or a double-click records the
 * key of the first selected row. SelectMakro runs the dialog modally and returns 1 together with
 * that key, or 0 when the dialog is cancelled.
 */
#include "ui/MakroDlg.h"

#include "engine/Makros.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CZMakroDlg::CZMakroDlg(QWidget* parent)
    : CZDialog(parent), m_list(new QTreeWidget(Body())), m_refresh(nullptr)
{
    setWindowTitle(QStringLiteral("Makros"));
    resize(568, 520);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Makro"), QStringLiteral("Wert")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setColumnWidth(0, 150);
    m_list->setColumnWidth(1, 200);
    // A double-click goes through the same accept override as OK, so the key is taken from the
    // selection.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });

    auto* buttons = new QDialogButtonBox(Body());
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    m_refresh = buttons->addButton(QStringLiteral("Aktualisieren"), QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CZMakroDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CZMakroDlg::reject);
    connect(m_refresh, &QPushButton::clicked, this, &CZMakroDlg::Refresh);

    auto* layout = new QVBoxLayout(Body());
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    Refresh();
}

void CZMakroDlg::Refresh()
{
    // Clearing first lets the refresh button rebuild the rows from the current macro values
    // instead of adding to them.
    m_list->clear();
    const auto macros = LE::MAKROS::Table().GetMakros();
    for (const auto& [key, value] : macros)
        new QTreeWidgetItem(m_list, {key, value});
}

void CZMakroDlg::accept()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // Only the first selected row counts. With no selection the key is empty, and the dialog still
    // accepts.
    m_key = selected.isEmpty() ? QString() : selected.first()->text(0);
    CZDialog::accept();
}

namespace LE {
namespace MAKROS {
int SelectMakro(QWidget* parent, QString& key)
{
    CZMakroDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    key = dialog.GetSelectedKey();
    return 1;
}
}
}
