#include "plugins/PluginServer.h"

#include "plugins/PluginObject.h"

#include <memory>
#include <stdexcept>

CZPluginServer::~CZPluginServer() = default;

void CZPluginServer::AddPlugin(CZPluginObject* object)
{
    m_objects.append(object);
}

CZPluginObject* CZPluginServer::GetAt(int index) const
{
    if (index < 0 || index >= m_objects.size())
        throw std::invalid_argument("CZPluginServer::GetAt: index out of range");
    return m_objects.at(index);
}

bool CZPluginServer::RemovePlugin(CZPluginObject* object)
{
    const qsizetype index = m_objects.indexOf(object);
    if (index < 0)
        return false;
    std::unique_ptr<CZPluginObject> owned(m_objects.takeAt(index));
    return true;
}

void CZPluginServer::Clear()
{
    // Taken out of the list before deletion, so a destructor that looks at the list finds it consistent.
    while (!m_objects.isEmpty())
        std::unique_ptr<CZPluginObject> owned(m_objects.takeFirst());
}
