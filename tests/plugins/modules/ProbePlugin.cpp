// A well-behaved plug-in without a version function. Its observers count themselves in a variable
// the test reads through the exported function VTLPProbeObservers.
#include "engine/RecordsetObserver.h"
#include "plugins/Plugin.h"
#include "plugins/PluginKernel.h"
#include "plugins/PluginObject.h"

#include <QList>

#include <memory>

namespace {

// The counters rise in constructors and fall in destructors, so VTLPProbeCounts tells the test how
// many objects and observers are still alive.
int g_liveObservers = 0;
int g_liveObjects = 0;

class CProbeObserver : public CZRecordsetObserver
{
public:
    explicit CProbeObserver(CZPlugin* plugin) : m_plugin(plugin) { ++g_liveObservers; }
    ~CProbeObserver() override { --g_liveObservers; }
    int IsActive() const override { return m_plugin->IsActive(); }
    // The observer unregisters itself from its plug-in before deleting itself, so the pointer must
    // not be used after this call. The answer is always 1.
    int Delete() override
    {
        m_plugin->DeleteObserver(this);
        delete this;
        return 1;
    }

private:
    CZPlugin* m_plugin;
};

class CProbePlugin : public CZPluginObject
{
public:
    CProbePlugin() : CZPluginObject(QStringLiteral("Probe")) { ++g_liveObjects; }
    ~CProbePlugin() override { --g_liveObjects; }
    CZRecordsetObserver* CreateObserver(CZPlugin* plugin) override
    {
        // The unique_ptr frees the observer if append throws; ownership passes to the caller only
        // once the pointer is in the list.
        auto observer = std::make_unique<CProbeObserver>(plugin);
        m_observers.append(observer.get());
        return observer.release();
    }
    bool DeleteObserver(CZRecordsetObserver* observer) override { return m_observers.removeOne(observer); }
    // This is true only once every created observer has gone through DeleteObserver. removeOne
    // takes out one matching entry and answers false for an unknown pointer.
    bool CanBeRemoved() const override { return m_observers.isEmpty(); }

private:
    QList<CZRecordsetObserver*> m_observers;
};

}

// Each call creates one object, hands it to the recordset server and returns the same pointer, so
// g_liveObjects rises by one.
extern "C" __attribute__((visibility("default"))) CZPluginObject* VTLPRegister(CZPluginKernel& kernel)
{
    auto* object = new CProbePlugin;
    kernel.GetRecordsetServer().AddPlugin(object);
    return object;
}

// Both pointers must be valid, because the function writes through them without checking.
extern "C" __attribute__((visibility("default"))) void VTLPProbeCounts(int* objects, int* observers)
{
    *objects = g_liveObjects;
    *observers = g_liveObservers;
}
