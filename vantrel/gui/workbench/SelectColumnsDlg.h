#pragma once

#include "catalog/ColumnChoice.h"
#include "ui/Dialog.h"

#include <functional>

class COptionsSchemaBrowser;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Spalten auswählen": the columns of a table that a statement uses, in the user's order, and an
// alias for the table.
class CSelectColumnsDlg : public CZDialog
{
    Q_OBJECT
public:
    // Where the dialog gets tables and columns from.
    struct Catalog
    {
        std::function<QStringList()> tables;
        // The columns of a table in the catalog's order; read again with `reread`.
        std::function<QStringList(const QString& table, bool reread)> columns;
        std::function<void()> rereadTables;
    };

    // `options` (may be null) gets "ShowSelectColDlg" switched off when the user ticks the box.
    CSelectColumnsDlg(const Catalog& catalog, const QString& table, COptionsSchemaBrowser* options,
                      QWidget* parent = nullptr);

    // After OK.
    QString GetTable() const;
    const QStringList& GetColumns() const { return m_choice.GetChosen(); }
    QString GetAlias() const;

    QComboBox* GetTableBox() const { return m_table; }
    QListWidget* GetAvailableList() const { return m_available; }
    QListWidget* GetChosenList() const { return m_chosen; }
    QPushButton* GetButton(const QString& name) const;

    void accept() override;

private:
    void FillTables();
    void LoadTable(bool reread);
    // The lists from the choice, with the given columns marked.
    void ShowChoice(const QSet<QString>& marked);
    void UpdateButtons();
    static QSet<QString> Marked(const QListWidget* list);

    // The operation on the marked (or all) columns of a list.
    void Apply(void (CColumnChoice::*operation)(const QSet<QString>&), const QListWidget* from, bool all);
    void Sort(bool ascending);
    void OnReload();

    Catalog m_catalog;
    COptionsSchemaBrowser* m_options;
    CColumnChoice m_choice;
    QComboBox* m_table;
    QLineEdit* m_alias;
    QListWidget* m_available;
    QListWidget* m_chosen;
    QCheckBox* m_dontShowAgain;
};
