/*
 * Test helpers for the catalog tests. A QString stream operator lets gtest failure messages show
 * Qt text. CatalogRecorder is a CDSNObserver whose overrides all append one line per announcement
 * to events, in arrival order, and tests then filter those lines by prefix.
 */
#pragma once

#include "catalog/DSNObserver.h"
#include "catalog/ODBCObject.h"

#include <QStringList>

#include <ostream>

// Lets failure messages stream Qt text.
inline std::ostream& operator<<(std::ostream& out, const QString& text)
{
    return out << text.toStdString();
}

// Writes down every catalog announcement as "Kind Event name", e.g. "Table Removed orders".
class CatalogRecorder : public CDSNObserver
{
public:
    QStringList events;

    // Keeps, in order, the events that begin with prefix; "Column" does not pick up
    // "ProcedureColumn" events, because the match is only at the start.
    QStringList of(const QString& prefix) const
    {
        QStringList result;
        for (const QString& event : events) {
            if (event.startsWith(prefix))
                result.append(event);
        }
        return result;
    }

// Each use defines the Added, Updated and Removed overrides for one kind, and each passes add the
// kind and event as the text prefix.
#define VTL_RECORD(Kind)                                                                           \
    void On##Kind##Added(const CZDSN&, CZODBCObject* o) override { add(#Kind " Added ", o); }       \
    void On##Kind##Updated(const CZDSN&, CZODBCObject* o) override { add(#Kind " Updated ", o); }   \
    void On##Kind##Removed(const CZDSN&, CZODBCObject* o) override { add(#Kind " Removed ", o); }
    VTL_RECORD(Table)
    VTL_RECORD(Column)
    VTL_RECORD(Statistics)
    VTL_RECORD(PrimaryKey)
    VTL_RECORD(ForeignKey)
    VTL_RECORD(Procedure)
    VTL_RECORD(ProcedureColumn)
#undef VTL_RECORD

private:
    void add(const char* what, CZODBCObject* object)
    {
        events.append(QString::fromLatin1(what) + object->GetDisplayName());
    }
};
