/*
 * Fills a list with the entries, sorted without regard to case, and preselects the first entry
 * that begins with the preset text. The overriding accept records the selection in m_selected.
 * Both the OK button and a double click on an entry end through accept; cancelling leaves
 * m_selected at the preset.
 */
#include "ui/StringArrayDlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

CZStringArrayDlg::CZStringArrayDlg(const QStringList& list, const QString& selected, const QString& caption,
                                   QWidget* parent)
    : CZDialog(parent), m_selected(selected), m_list(new QListWidget(Body()))
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Wählen Sie einen Eintrag aus:") : caption);
    QStringList sorted = list;
    sorted.sort(Qt::CaseInsensitive);
    m_list->addItems(sorted);
    // An empty preset selects nothing. Otherwise the first match in sorted order wins: the preset
    // "ab" among "abd" and "Abc" picks "Abc".
    if (!selected.isEmpty()) {
        for (int i = 0; i < m_list->count(); ++i) {
            if (m_list->item(i)->text().startsWith(selected, Qt::CaseInsensitive)) {
                m_list->setCurrentRow(i);
                break;
            }
        }
    }
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    auto* buttons = new QDialogButtonBox(Body());
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CZStringArrayDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CZStringArrayDlg::reject);
    auto* layout = new QVBoxLayout(Body());
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

void CZStringArrayDlg::accept()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // Without a selected item, even OK leaves an empty string.
    m_selected = selected.isEmpty() ? QString() : selected.first()->text();
    CZDialog::accept();
}
