/*
 * Keeps a shared connection under one holder's hold for the lease's life. The hold is released on
 * destruction or on move assignment, and not at all after Detach. A refused TryHold leaves the
 * lease empty and busy.
 */
#include "catalog/ConnectionLease.h"

#include "catalog/ZDatabase.h"

#include <utility>

CConnectionLease::CConnectionLease(std::shared_ptr<CZDatabase> database, const void* holder) : m_holder(holder)
{
    if (!database)
        return;
    if (database->TryHold(holder))
        m_database = std::move(database);
    else
        m_busy = true;
}

CConnectionLease::~CConnectionLease()
{
    Return();
}

CConnectionLease::CConnectionLease(CConnectionLease&& other) noexcept
    : m_database(std::move(other.m_database)), m_holder(other.m_holder), m_busy(other.m_busy)
{
    // The moved-from lease is emptied, so its destructor releases nothing. Return checks
    // m_database, so leaving m_holder unchanged does no harm.
    other.m_database.reset();
    other.m_busy = false;
}

CConnectionLease& CConnectionLease::operator=(CConnectionLease&& other) noexcept
{
    if (this != &other) {
        Return();
        m_database = std::move(other.m_database);
        m_holder = other.m_holder;
        m_busy = other.m_busy;
        other.m_database.reset();
        other.m_busy = false;
    }
    return *this;
}

void CConnectionLease::Return()
{
    if (m_database)
        m_database->Release(m_holder);
    m_database.reset();
}

// The shared pointer is reset without Release, so the hold outlives the lease. Only other owners
// keep the object alive after this.
CZDatabase* CConnectionLease::Detach()
{
    CZDatabase* database = m_database.get();
    m_database.reset();
    return database;
}
