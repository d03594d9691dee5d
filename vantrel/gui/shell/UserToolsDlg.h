#pragma once

#include "ui/Dialog.h"

#include <QList>

class CZUserToolsManager;
class QLineEdit;
class QListWidget;
class QPushButton;

// Edits the list of external tools: name, program, arguments and initial directory of each.
// Works on a copy; OK writes it back into the list, Cancel leaves the list as it was.
class CUserToolsDlg : public CZDialog
{
    Q_OBJECT
public:
    struct Entry {
        QString name;
        QString command;
        QString arguments;
        QString initialDirectory;
    };

    CUserToolsDlg(CZUserToolsManager& tools, QWidget* parent = nullptr);

    const QList<Entry>& GetEntries() const { return m_entries; }
    int GetCurrent() const { return m_current; }
    void Select(int index);
    // A new tool at the end; false when every slot is taken.
    bool AddTool();
    void RemoveTool();
    // Empty when every tool has a name and a program; else what is missing, in German.
    QString Check() const;
    // The copy into the list of the frame.
    void Apply() const;

    QListWidget* List() const { return m_list; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* CommandEdit() const { return m_command; }
    QLineEdit* ArgumentsEdit() const { return m_arguments; }
    QLineEdit* DirectoryEdit() const { return m_directory; }
    QPushButton* NewButton() const { return m_new; }
    QPushButton* DeleteButton() const { return m_delete; }

    void accept() override;

private:
    void Store();
    void Load();
    void UpdateButtons();

    CZUserToolsManager& m_tools;
    QList<Entry> m_entries;
    int m_current = -1;
    bool m_loading = false;
    QListWidget* m_list;
    QLineEdit* m_name;
    QLineEdit* m_command;
    QLineEdit* m_arguments;
    QLineEdit* m_directory;
    QPushButton* m_new;
    QPushButton* m_delete;
};
