/*
 * Keeps at most one observer per loaded plug-in on one reader. Every removal, whether from Sync,
 * Release, Clear or the destructor, goes through Drop. Drop takes the entry out of the list and
 * the observer out of the reader before asking the observer to go, so the reader must still exist
 * when this object is destroyed.
 */
#include "plugins/PluginObservers.h"

#include "engine/RecordsetObserver.h"
#include "engine/RecordsetReader.h"
#include "plugins/Plugin.h"
#include "plugins/PluginKernel.h"

#include <algorithm>

CZPluginObservers::~CZPluginObservers()
{
    Clear();
}

void CZPluginObservers::Sync(const CZPluginKernel& kernel)
{
    QList<CZPlugin*> loaded;
    auto position = kernel.GetFirstPluginPosition();
    while (position) {
        QString file;
        CZPlugin* plugin = nullptr;
        kernel.GetNextPlugin(position, file, plugin);
        if (plugin)
            loaded.append(plugin);
    }
    // Back to front, so when Drop removes entry i, the indices still to be visited stay unchanged.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (!loaded.contains(m_entries.at(i).plugin))
            Drop(i);
    }
    for (CZPlugin* plugin : std::as_const(loaded)) {
        const bool known = std::any_of(m_entries.cbegin(), m_entries.cend(),
                                       [plugin](const Entry& entry) { return entry.plugin == plugin; });
        if (known)
            continue;
        // A plug-in that gives null gets no entry, so it is asked again on the next Sync.
        if (CZRecordsetObserver* observer = plugin->CreateObserver()) {
            m_entries.append({plugin, observer});
            m_reader.AddObserver(observer);
        }
    }
}

void CZPluginObservers::Release(const CZPlugin* plugin)
{
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries.at(i).plugin == plugin)
            Drop(i);
    }
}

void CZPluginObservers::Clear()
{
    while (!m_entries.isEmpty())
        Drop(0);
}

void CZPluginObservers::Drop(qsizetype index)
{
    CZRecordsetObserver* observer = m_entries.takeAt(index).observer;
    m_reader.RemoveObserver(observer);
    // One that does not delete itself stays with its plug-in, which owns it then.
    observer->Delete();
}
