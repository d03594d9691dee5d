#pragma once

#include <QList>

class CZPluginObject;

// An ordered list of plug-in objects. RemovePlugin and Clear delete the objects they take out;
// the destructor leaves them alone, because their code lives in modules that only the kernel
// knows when to release.
class CZPluginServer
{
public:
    CZPluginServer() = default;
    virtual ~CZPluginServer();
    CZPluginServer(const CZPluginServer&) = delete;
    CZPluginServer& operator=(const CZPluginServer&) = delete;

    void AddPlugin(CZPluginObject* object);
    int GetCount() const { return int(m_objects.size()); }
    // Throws std::invalid_argument outside 0 .. count-1.
    CZPluginObject* GetAt(int index) const;
    // Deletes the first entry that is this object. False when it was not in the list.
    bool RemovePlugin(CZPluginObject* object);
    void Clear();

protected:
    QList<CZPluginObject*> m_objects;
};
