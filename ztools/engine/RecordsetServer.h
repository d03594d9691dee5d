#pragma once

#include <QList>

#include <stdexcept>

class CZPluginObject;

// The ordered list in which plug-in modules register their plug-in objects, which create the
// observers of every script window. The plug-in framework owns and deletes the entries.
class CZRecordsetServer
{
public:
    CZRecordsetServer() = default;
    virtual ~CZRecordsetServer() = default;
    CZRecordsetServer(const CZRecordsetServer&) = delete;
    CZRecordsetServer& operator=(const CZRecordsetServer&) = delete;

    void AddPlugin(CZPluginObject* object) { m_objects.append(object); }
    int GetCount() const { return int(m_objects.size()); }
    // Throws std::out_of_range outside 0 .. count-1.
    CZPluginObject* GetAt(int index) const
    {
        if (index < 0 || index >= m_objects.size())
            throw std::out_of_range("CZRecordsetServer::GetAt");
        return m_objects.at(index);
    }
    CZPluginObject* GetObserver(int index) const { return GetAt(index); }

protected:
    QList<CZPluginObject*> m_objects;
};
