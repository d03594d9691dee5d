#pragma once

#include <QString>

// Remembered passwords live in the desktop's Secret Service (GNOME Keyring, KWallet), never in a
// file: there is no plain-text fallback. Every call waits at most the time limit, because with a
// display the service may show an unlock prompt that nobody answers.
class CZSecretStore
{
public:
    enum Result {
        Ok,
        NotFound,
        Failed,  // service missing, refused, locked or too slow
    };

    explicit CZSecretStore(const QString& service = QStringLiteral("Vantrel"), int timeoutMs = 5000);

    Result Write(const QString& key, const QString& secret, QString* error = nullptr) const;
    Result Read(const QString& key, QString& secret, QString* error = nullptr) const;
    Result Remove(const QString& key, QString* error = nullptr) const;

    int Timeout() const { return m_timeoutMs; }

private:
    QString m_service;
    int m_timeoutMs;
};
