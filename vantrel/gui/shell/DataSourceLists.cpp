/*
 * Shows the DSN manager's data sources on one tab per data source type. Tabs are added in type
 * order, and CurrentType takes the tab index as the type, so GetList and the tabs share one
 * numbering. A double-click on any list emits Activated.
 */
#include "shell/DataSourceLists.h"

#include "catalog/DSNManager.h"

#include <QListWidget>

CDataSourceLists::CDataSourceLists(QWidget* parent) : QTabWidget(parent)
{
    setAccessibleName(QStringLiteral("Datenquellen"));
    for (int type = CZDSN::DSN_USER; type <= CZDSN::DSN_FILE; ++type) {
        m_lists[type] = new QListWidget;
        m_lists[type]->setAccessibleName(CZDSN::GetTypeName(type));
        addTab(m_lists[type], CZDSN::GetTypeName(type));
        connect(m_lists[type], &QListWidget::itemDoubleClicked, this, &CDataSourceLists::Activated);
    }
    Reload();
}

QListWidget* CDataSourceLists::GetList(int dsnType) const
{
    return dsnType >= CZDSN::DSN_USER && dsnType <= CZDSN::DSN_FILE ? m_lists[dsnType] : nullptr;
}

CZDSN CDataSourceLists::GetSelected() const
{
    const QListWidgetItem* item = GetList(CurrentType())->currentItem();
    // The data source is rebuilt from the item's text and the type of the page in front.
    return item ? CZDSN(item->text(), CurrentType()) : CZDSN();
}

void CDataSourceLists::Reload()
{
    // The manager is refreshed before listing, so the lists show the current data sources. A data
    // source whose type has no page is skipped.
    DSNManager().Refresh();
    for (QListWidget* list : m_lists)
        list->clear();
    for (const CZDSN& dsn : DSNManager().GetDataSources())
        if (QListWidget* list = GetList(dsn.GetType()))
            list->addItem(dsn.GetDSN());
}
