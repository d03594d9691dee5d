#pragma once

#include "ZDSN.h"
#include "catalog/ODBCObject.h"
#include "config/Registry.h"

#include <QList>
#include <QString>

class CZConnections;

// One group of the property pane.
struct CPropertyPaneGroup
{
    QString name;
    QString description;
    QList<CZODBCProperty> properties;
};

// What the property pane shows for a selection that is no catalog object: a key/value store in
// sections.
class CHint
{
public:
    virtual ~CHint() = default;
    virtual CZRegistry GetProperties() const = 0;
};

// Any other node of the tree: its text.
class CHintRoot : public CHint
{
public:
    explicit CHintRoot(const QString& text) : m_text(text) {}
    CZRegistry GetProperties() const override;

private:
    QString m_text;
};

// A data source: its state, and what is known of its product or at least its driver. The facts
// are taken when the hint is made.
class CHintDSN : public CHint
{
public:
    CHintDSN(const CZDSN& dsn, const CZConnections& connections);
    CZRegistry GetProperties() const override { return m_properties; }

private:
    CZRegistry m_properties;
};

namespace PropertyPane {

// The groups of a key/value store: a section opens a group, pairs before any section go to
// "N/A"; a value is read as items "name=value" separated by ";", where "#GroupName" renames the
// group and "#GroupDesc" describes it.
QList<CPropertyPaneGroup> GroupsOf(const CZRegistry& store);
// The groups a catalog object gives.
QList<CPropertyPaneGroup> GroupsOf(const CZODBCObject& object);

}
