#pragma once

#include <QList>

class CZPlugin;
class CZPluginKernel;
class CZRecordsetObserver;
class CZRecordsetReader;

// The observers the loaded plug-ins give one reader (a script window, a vtlsl run): one of each
// plug-in that offers one. An observer belongs to its plug-in: it leaves the reader first and is
// then asked to go, which a self-deleting observer does at once.
class CZPluginObservers
{
public:
    explicit CZPluginObservers(CZRecordsetReader& reader) : m_reader(reader) {}
    // Hands back what is still held.
    ~CZPluginObservers();
    CZPluginObservers(const CZPluginObservers&) = delete;
    CZPluginObservers& operator=(const CZPluginObservers&) = delete;

    // Follows the kernel's modules: the observers of plug-ins that went are handed back, each new
    // plug-in's observer is appended to the reader's list.
    void Sync(const CZPluginKernel& kernel);
    // Hands back the observer of this plug-in, if any.
    void Release(const CZPlugin* plugin);
    // Hands back every observer, in the order they were added.
    void Clear();
    bool IsEmpty() const { return m_entries.isEmpty(); }

private:
    struct Entry
    {
        const CZPlugin* plugin;
        CZRecordsetObserver* observer;
    };
    void Drop(qsizetype index);

    CZRecordsetReader& m_reader;
    QList<Entry> m_entries;
};
