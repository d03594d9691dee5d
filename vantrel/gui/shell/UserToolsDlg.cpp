/*
 * Edits the external tools on a private list of entries and writes them to the tools manager only
 * when OK passes Check. m_current is the entry shown in the four fields: Store copies the fields
 * into it and Load fills the fields from it. A row change in the list stores the old entry before
 * loading the new one. m_loading stops Store while code changes fields or list rows. Cancel leaves
 * the manager untouched.
 */
#include "shell/UserToolsDlg.h"

#include "engine/Report.h"
#include "engine/UserInterface.h"
#include "ui/UserToolsManager.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CUserToolsDlg::CUserToolsDlg(CZUserToolsManager& tools, QWidget* parent)
    : CZDialog(QIcon(), QStringLiteral("Externe Tools"),
               QStringLiteral("Programme des Menüs 'Externe Tools'. Argumente und Ausgangsverzeichnis dürfen "
                              "Makros wie $(.WorkingDir) enthalten; die Programme starten ohne Shell."),
               parent),
      m_tools(tools), m_list(new QListWidget(Body())), m_name(new QLineEdit(Body())), m_command(new QLineEdit(Body())),
      m_arguments(new QLineEdit(Body())), m_directory(new QLineEdit(Body())),
      m_new(new QPushButton(QStringLiteral("&Neu"), Body())), m_delete(new QPushButton(QStringLiteral("&Löschen"), Body()))
{
    setWindowTitle(QStringLiteral("Externe Tools anpassen"));
    // The manager's tools are copied, so Cancel can leave them as they were.
    for (int i = 0; i < tools.GetCount(); ++i) {
        const CZUserTool* tool = tools.GetTool(i);
        m_entries.append({tool->m_name, tool->m_command, tool->m_arguments, tool->m_initialDirectory});
        m_list->addItem(tool->m_name);
    }

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Menütext:"), m_name);
    fields->addRow(QStringLiteral("&Befehl:"), m_command);
    fields->addRow(QStringLiteral("&Argumente:"), m_arguments);
    fields->addRow(QStringLiteral("&Ausgangsverzeichnis:"), m_directory);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Body());
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    auto* layout = new QVBoxLayout(Body());
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->addLayout(fields);
    layout->addWidget(box);

    // Store runs before m_current moves, so the edits of the previous entry are kept.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_loading)
            return;
        Store();
        m_current = row;
        Load();
    });
    for (QLineEdit* edit : {m_name, m_command, m_arguments, m_directory})
        connect(edit, &QLineEdit::textEdited, this, [this] { Store(); });
    connect(m_new, &QPushButton::clicked, this, [this] { AddTool(); });
    connect(m_delete, &QPushButton::clicked, this, &CUserToolsDlg::RemoveTool);
    connect(box, &QDialogButtonBox::accepted, this, &CUserToolsDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CUserToolsDlg::reject);
    // With no tools, the fields start empty and disabled.
    Select(m_entries.isEmpty() ? -1 : 0);
}

void CUserToolsDlg::Select(int index)
{
    // setCurrentRow may already have loaded the row through the signal. Reading currentRow back
    // keeps m_current equal to the list's row in every case, including -1.
    m_list->setCurrentRow(index);
    m_current = m_list->currentRow();
    Load();
}

bool CUserToolsDlg::AddTool()
{
    // No new tool is added past the manager's maximum; UpdateButtons disables the New button at
    // the same limit.
    if (m_entries.size() >= m_tools.GetMaxTools())
        return false;
    // Stores the shown entry first, so its edits are not lost when the selection moves.
    Store();
    m_entries.append({QStringLiteral("Neues Tool"), QString(), QString(), QStringLiteral("$(.WorkingDir)")});
    m_list->addItem(m_entries.last().name);
    Select(int(m_entries.size()) - 1);
    m_name->setFocus();
    m_name->selectAll();
    return true;
}

void CUserToolsDlg::RemoveTool()
{
    if (m_current < 0 || m_current >= m_entries.size())
        return;
    const int removed = m_current;
    m_entries.removeAt(removed);
    // takeItem moves the list's current row. Without m_loading, the row-change handler would store
    // the removed entry's fields into the entry that shifted into its index.
    m_loading = true;
    delete m_list->takeItem(removed);
    m_loading = false;
    // Set to -1 so the Store run during Select finds no entry to write.
    m_current = -1;
    // The entry after the removed one is chosen, or else the last one. For example, removing index
    // 2 of 3 entries selects 1, and removing the only entry selects -1.
    Select(std::min(removed, int(m_entries.size()) - 1));
}

QString CUserToolsDlg::Check() const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries.at(i);
        // The first problem found is returned. Numbering counts from 1, so an empty name in the
        // third entry gives "Das 3. Tool".
        if (entry.name.trimmed().isEmpty())
            return QStringLiteral("Das %1. Tool hat keinen Menütext.").arg(i + 1);
        if (entry.command.trimmed().isEmpty())
            return QStringLiteral("Das Tool '%1' hat keinen Befehl.").arg(entry.name);
    }
    return QString();
}

void CUserToolsDlg::Apply() const
{
    m_tools.RemoveAll();
    // Tools are recreated in list order, and a null from CreateNewTool ends the copy. Arguments
    // are kept untrimmed; the other fields are trimmed.
    for (const Entry& entry : m_entries) {
        CZUserTool* tool = m_tools.CreateNewTool();
        if (!tool)
            break;
        tool->m_name = entry.name.trimmed();
        tool->m_command = entry.command.trimmed();
        tool->m_arguments = entry.arguments;
        tool->m_initialDirectory = entry.initialDirectory.trimmed();
    }
}

void CUserToolsDlg::accept()
{
    // The fields are stored first, so edits still in the fields are checked and applied.
    Store();
    const QString problem = Check();
    if (!problem.isEmpty()) {
        // The input stays as it is for the user to mend.
        CZUserInterface::Current().Message(problem, CZReport::KindWarning);
        return;
    }
    Apply();
    CZDialog::accept();
}

void CUserToolsDlg::Store()
{
    if (m_loading || m_current < 0 || m_current >= m_entries.size())
        return;
    Entry& entry = m_entries[m_current];
    entry.name = m_name->text();
    entry.command = m_command->text();
    entry.arguments = m_arguments->text();
    entry.initialDirectory = m_directory->text();
    if (QListWidgetItem* item = m_list->item(m_current))
        item->setText(entry.name);
}

void CUserToolsDlg::Load()
{
    m_loading = true;
    const bool valid = m_current >= 0 && m_current < m_entries.size();
    // Without a valid entry, the fields show empty text and are disabled.
    const Entry entry = valid ? m_entries.at(m_current) : Entry();
    m_name->setText(entry.name);
    m_command->setText(entry.command);
    m_arguments->setText(entry.arguments);
    m_directory->setText(entry.initialDirectory);
    for (QLineEdit* edit : {m_name, m_command, m_arguments, m_directory})
        edit->setEnabled(valid);
    m_loading = false;
    UpdateButtons();
}

void CUserToolsDlg::UpdateButtons()
{
    m_new->setEnabled(m_entries.size() < m_tools.GetMaxTools());
    m_delete->setEnabled(m_current >= 0 && m_current < m_entries.size());
}
