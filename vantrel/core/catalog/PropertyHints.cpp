/*
 * Builds what the property pane shows. Tree nodes that are not catalog objects get hints, which
 * are sectioned key/value stores, and GroupsOf turns either such a store or a catalog object into
 * groups of name/value properties. A data-source hint reads its facts once, in its constructor,
 * from the DSN and the open connections.
 */
#include "catalog/PropertyHints.h"

#include "ZDataSources.h"
#include "catalog/ZConnections.h"

CZRegistry CHintRoot::GetProperties() const
{
    CZRegistry properties;
    properties.AddNewSection(QStringLiteral("Allgemeines"));
    properties.SetValue(QStringLiteral("Bezeichnung"), m_text);
    return properties;
}

CHintDSN::CHintDSN(const CZDSN& dsn, const CZConnections& connections)
{
    m_properties.AddNewSection(QStringLiteral("Verbindung"));
    m_properties.SetValue(QStringLiteral("DSN"), dsn.GetDSN());
    m_properties.SetValue(QStringLiteral("Type"), dsn.GetTypeName());
    // Only a data source with an open database gets its schema and catalog filters; otherwise only
    // the status is set.
    if (const CZDatabase* database = connections.GetDatabase(dsn)) {
        m_properties.SetValue(QStringLiteral("Status"), QStringLiteral("verbunden"));
        m_properties.SetValue(QStringLiteral("Schema"), database->GetSchemaFilter());
        m_properties.SetValue(QStringLiteral("Catalog"), database->GetCatalogFilter());
    } else {
        m_properties.SetValue(QStringLiteral("Status"), QStringLiteral("nicht verbunden"));
    }
    m_properties.AddNewSection(QStringLiteral("DBMS Product Information"));
    const CZConnectionInfo* entry = connections.GetConnectionInfo(dsn);
    // Product information cached for the connection wins. The driver is looked up only when there
    // is none, and it is left out if the lookup fails.
    if (entry && !entry->m_info.IsEmpty()) {
        m_properties.Append(entry->m_info);
        return;
    }
    QString driver;
    if (KELV::ODBC::GetDriverByDataSource(dsn, driver))
        m_properties.SetValue(QStringLiteral("ODBC Treiber"), driver);
}

namespace PropertyPane {

QList<CPropertyPaneGroup> GroupsOf(const CZRegistry& store)
{
    QList<CPropertyPaneGroup> groups;
    // Pairs before any section open one N/A group, made only once; from then on groups.last()
    // always exists.
    bool open = false;
    for (int index = 0; index < store.GetSize(); ++index) {
        QString value;
        store.GetValueAt(index, value);
        if (store.IsSection(index)) {
            groups.append({value, QString(), {}});
            open = true;
            continue;
        }
        if (!open) {
            groups.append({QStringLiteral("N/A"), QString(), {}});
            open = true;
        }
        CPropertyPaneGroup& group = groups.last();
        QString pair;
        store.GetKeyValuePairAt(index, pair);
        // Only the first equals sign splits an item. For example, a=1;b;c=x=y gives a with 1, b
        // with an empty text, and c with x=y. Empty items from doubled semicolons are skipped.
        for (const QString& item : pair.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype equals = item.indexOf(u'=');
            const QString name = equals < 0 ? item : item.left(equals);
            const QString text = equals < 0 ? QString() : item.mid(equals + 1);
            if (name == QLatin1String("#GroupName"))
                group.name = text;
            else if (name == QLatin1String("#GroupDesc"))
                group.description = text;
            else
                group.properties.append({name, text, QString()});
        }
    }
    return groups;
}

QList<CPropertyPaneGroup> GroupsOf(const CZODBCObject& object)
{
    // The object fills the list itself, and the groups made from it carry no description.
    CZODBCPropertyList list;
    object.AddProperties(list);
    QList<CPropertyPaneGroup> groups;
    for (const CZODBCPropertyGroup& group : list)
        groups.append({group.name, QString(), group.properties});
    return groups;
}

}
