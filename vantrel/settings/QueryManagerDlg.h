#pragma once

#include "settings/QueryManager2.h"
#include "ui/Dialog.h"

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

    QTreeWidget* GetList() const { return m_list; }
    CQueryManager2& Catalogue() { return m_catalogue; }
    bool IsChanged() const { return m_changed; }

    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnReset();
    void accept() override;

private:
    void Fill(const QString& name = QString(), const QString& product = QString());
    // Opens the edit dialog; after OK the list shows the stored row.
    void Edit(bool isNew, const QString& name, const QString& product, const QString& text);

    CQueryManager2 m_catalogue;
    QString m_preset;
    bool m_changed = false;
    QTreeWidget* m_list;
};
