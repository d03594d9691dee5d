#pragma once

#include <memory>

class CZDatabase;

// A connection lent by its owner for a scope: while the lease is held nobody else uses or closes
// the connection (one thread at a time on a handle). A lease is empty when the data source is not
// connected, and busy when another holder has the connection; in both cases it gives no access.
// The same holder may lease a connection it holds already; the hold ends with the first lease
// of that holder that ends.
class CConnectionLease
{
public:
    CConnectionLease() = default;
    // Tries the hold; the shared owner keeps the connection object alive for the lease's life.
    CConnectionLease(std::shared_ptr<CZDatabase> database, const void* holder);
    ~CConnectionLease();
    CConnectionLease(CConnectionLease&& other) noexcept;
    CConnectionLease& operator=(CConnectionLease&& other) noexcept;
    CConnectionLease(const CConnectionLease&) = delete;
    CConnectionLease& operator=(const CConnectionLease&) = delete;

    explicit operator bool() const { return m_database != nullptr; }
    // Connected, but held by somebody else.
    bool IsBusy() const { return m_busy; }
    CZDatabase* Get() const { return m_database.get(); }
    CZDatabase* operator->() const { return m_database.get(); }
    CZDatabase& operator*() const { return *m_database; }

    // Hands the hold to the caller, who lets go with CDatabase::Release(holder) (a run that keeps
    // the connection across several steps). Null when the lease held nothing.
    CZDatabase* Detach();

private:
    void Return();

    std::shared_ptr<CZDatabase> m_database;
    const void* m_holder = nullptr;
    bool m_busy = false;
};
