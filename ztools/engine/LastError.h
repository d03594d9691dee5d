#pragma once

#include <QString>

// Holds the last error text of its owner; setting it also fills $(.LastError) and tells the console.
class CZLastError
{
public:
    CZLastError() = default;
    CZLastError(const CZLastError&) = default;
    CZLastError& operator=(const CZLastError&) = default;
    virtual ~CZLastError() = default;

    QString GetLastError(int reset = 0);

protected:
    virtual void ResetLastError();
    virtual void SetLastError(const QString& text);

private:
    QString m_lastError;
};
