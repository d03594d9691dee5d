#pragma once

#include "ui/Dialog.h"

#include <functional>

class CSqlSnippetManager;
class QListWidget;

// "SQL-Snippets verwalten": the list of snippets, the configuration file to edit them in, reload
// and import from another configuration file.
class CSqlSnippetDlg : public CZDialog
{
    Q_OBJECT
public:
    // openConfigFile opens the configuration file in a text editor (false when it cannot).
    CSqlSnippetDlg(CSqlSnippetManager& manager, const std::function<bool()>& openConfigFile, QWidget* parent = nullptr);

    QListWidget* GetList() const { return m_list; }

    // Merges the snippets of a configuration file and saves them all; false when the file is no
    // configuration (the user is told why) or saving failed.
    bool Import(const QString& file);
    void OnImport();
    bool Reload();

private:
    void Fill();
    // Reports what loading could not use to the console.
    void ReportProblems() const;

    CSqlSnippetManager& m_manager;
    std::function<bool()> m_openConfigFile;
    QListWidget* m_list;
};
