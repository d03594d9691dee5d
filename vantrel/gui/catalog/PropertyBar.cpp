/*
 * Fills a property grid from the schema browser's selection. Each On... handler records what is
 * now shown (a catalog object, a data source or nothing) in m_object and m_dsn, builds groups, and
 * passes them to ShowGroups, which empties the grid and rebuilds it. Connect and disconnect
 * notices redraw only when they concern the recorded data source. A removed object clears the grid
 * only if it is the one shown.
 */
#include "catalog/PropertyBar.h"

#include "catalog/ZConnections.h"
#include "ui/PropertyGridCtrl.h"

#include <QTreeWidget>

CPropertyBar::CPropertyBar(const CZConnections& connections, QWidget* parent)
    : CZDockablePane(QStringLiteral("Eigenschaften"), parent), m_connections(connections)
{
    setObjectName(QStringLiteral("Properties"));
    m_grid = new CZMFCPropertyGridCtrl(this);
    m_grid->setAccessibleName(QStringLiteral("Eigenschaften"));
    m_grid->GetTree()->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    m_grid->GetTree()->setHeaderHidden(false);
    m_grid->EnableDescriptionArea(true);
    setWidget(m_grid);
    SetSecondWindow(m_grid->GetTree());
}

void CPropertyBar::ShowGroups(const QList<CPropertyPaneGroup>& groups)
{
    // Cleared first, so each call replaces the whole content.
    m_grid->RemoveAll();
    for (const CPropertyPaneGroup& group : groups) {
        QTreeWidgetItem* item = m_grid->AddGroup(group.name);
        if (!group.description.isEmpty())
            item->setToolTip(0, group.description);
        for (const CZODBCProperty& property : group.properties)
            m_grid->AddProperty(item, property.name, property.value, property.description);
        item->setExpanded(true);
    }
    m_grid->FitNameColumn();
}

void CPropertyBar::ShowHint(const CHint& hint)
{
    ShowGroups(PropertyPane::GroupsOf(hint.GetProperties()));
}

void CPropertyBar::OnObjectSelected(CZODBCObject* object)
{
    m_object = object;
    // The object's data source is recorded too, so a later disconnect replaces the object's groups
    // with the data source's state. An object whose database is not a CZDatabase leaves m_dsn
    // empty.
    const auto* database = object ? dynamic_cast<const CZDatabase*>(object->GetDatabase()) : nullptr;
    m_dsn = database ? database->GetDSN() : CZDSN();
    ShowGroups(object ? PropertyPane::GroupsOf(*object) : QList<CPropertyPaneGroup>());
}

void CPropertyBar::OnDSNSelected(const CZDSN& dsn)
{
    m_object = nullptr;
    m_dsn = dsn;
    ShowHint(CHintDSN(dsn, m_connections));
}

void CPropertyBar::OnFolderSelected(const QString& text)
{
    m_object = nullptr;
    m_dsn = CZDSN();
    ShowHint(CHintRoot(text));
}

void CPropertyBar::OnConnected(const CZDSN& dsn)
{
    // Only a shown data source is redrawn. While a catalog object of that source is shown,
    // m_object is set and nothing changes.
    if (!m_object && m_dsn.IsValid() && m_dsn == dsn)
        ShowHint(CHintDSN(dsn, m_connections));
}

void CPropertyBar::OnDisconnected(const CZDSN& dsn)
{
    // A catalog object of the closed connection is gone with its cache.
    if (m_dsn.IsValid() && m_dsn == dsn)
        OnDSNSelected(dsn);
}

void CPropertyBar::Forget(const CZODBCObject* object)
{
    // A null pointer never clears the grid, even when nothing is shown.
    if (object && object == m_object) {
        m_object = nullptr;
        m_grid->RemoveAll();
    }
}
