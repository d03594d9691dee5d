#pragma once

#include "settings/QueryManager2.h"
#include "ui/Dialog.h"

#include <functional>

class QTreeWidget;

// "Gespeicherte Abfragen": the catalogue of saved queries, one row per text, sorted by name.
// The catalogue lives while the dialog is open; OK saves it.
class CQueryManagerDlg : public CZDialog
{
    Q_OBJECT
public:
    // configFile null: the configuration file in the configuration directory.
    explicit CQueryManagerDlg(QWidget* parent = nullptr, const QString& configFile = QString());

    // The product a new query starts with when no row is selected.
    void SetPreset(const QString& product) { m_preset = product; }

    // Where a chosen query goes: "Einfügen" (into the editor) and "In neuem Fenster". Each takes
    // the chosen name's text for its database product (the default text for a product without
    // one of its own, the row's own text when the catalogue has none for it) after the dialog
    // closed with the catalogue saved. A button without a target stays disabled.
    struct Target
    {
        QString product;
        std::function<void(const QString& text)> use;
    };
    void SetInsertTarget(const Target& target);
    void SetNewWindowTarget(const Target& target);
    // The selected query's text for the product; empty without a selection.
    QString TextFor(const QString& product) const;
    void OnInsert();
    void OnNewWindow();

    QTreeWidget* GetList() const { return m_list; }
    CQueryManager2& Catalogue() { return m_catalogue; }
    bool IsChanged() const { return m_changed; }

    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnReset();
    void accept() override;

private:
    void Use(const Target& target);
    void UpdateButtons();
    void Fill(const QString& name = QString(), const QString& product = QString());
    // Opens the edit dialog; after OK the list shows the stored row.
    void Edit(bool isNew, const QString& name, const QString& product, const QString& text);

    CQueryManager2 m_catalogue;
    QString m_preset;
    bool m_changed = false;
    QTreeWidget* m_list;
    Target m_insert;
    Target m_newWindow;
};
