#pragma once

#include "catalog/Process.h"
#include "catalog/ZConnectionInfo.h"

#include <memory>

class CZDatabase;

// Opens a database object on a thread of its own. It owns its entry (and so the password) until
// the open has used and cleared it, and shares the database object, so that an open that is given
// up can end on its own.
class CZDatabaseProcess : public CProcess
{
public:
    CZDatabaseProcess(std::shared_ptr<CZDatabase> database, CZConnectionInfo entry, unsigned options);
    ~CZDatabaseProcess() override;

    // True when the driver prompt was cancelled (the open ended without error and without connection).
    bool WasCancelled() const { return m_cancelled; }

protected:
    void Run() override;

private:
    std::shared_ptr<CZDatabase> m_database;
    CZConnectionInfo m_entry;
    unsigned m_options;
    bool m_cancelled = false;
};
