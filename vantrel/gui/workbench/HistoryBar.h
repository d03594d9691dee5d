#pragma once

#include "workbench/QueryHistory.h"

#include "ui/DockablePane.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The pane "Verlauf": what ran in the script windows, newest first, filtered by words of the
// statement and by data source. An entry goes into the editor (double-click, "In Editor") or
// runs again ("Ausführen").
class CHistoryBar : public CZDockablePane
{
    Q_OBJECT
public:
    // What to do with a chosen entry: put it into the editor, or run it.
    using Use = std::function<void(const CHistoryEntry& entry, bool run)>;

    CHistoryBar(CQueryHistory& history, const Use& use, QWidget* parent = nullptr);

    QLineEdit* GetFilter() const { return m_filter; }
    QComboBox* GetDataSources() const { return m_dataSources; }
    QTreeWidget* GetList() const { return m_list; }
    // The entries the list shows, in its order.
    const QList<CHistoryEntry>& GetShown() const { return m_shown; }

private:
    void Refill();
    void UseCurrent(bool run);

    CQueryHistory& m_history;
    Use m_use;
    QLineEdit* m_filter;
    QComboBox* m_dataSources;
    QTreeWidget* m_list;
    QPushButton* m_toEditor;
    QPushButton* m_run;
    QList<CHistoryEntry> m_shown;
};
