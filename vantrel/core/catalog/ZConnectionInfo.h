#pragma once

#include "ZDSN.h"
#include "config/Registry.h"
#include "engine/ZObject.h"
#include "odbc/ConnectString.h"

#include <QString>

#include <cstdint>

// The remembered login of one data source. The password is kept in memory only until it has been
// used for a connect or handed to the keyring; the configuration file never holds it.
class CZConnectionInfo : public CZObject
{
public:
    CZConnectionInfo();
    explicit CZConnectionInfo(const CZDSN& dsn, bool cursorLib = true);
    // A copy carries the password only when the source remembers it.
    CZConnectionInfo(const CZConnectionInfo& other);
    CZConnectionInfo& operator=(const CZConnectionInfo& other);
    // A move hands everything over, the password too (the worker takes the entry of a connect so).
    CZConnectionInfo(CZConnectionInfo&& other) noexcept;
    CZConnectionInfo& operator=(CZConnectionInfo&& other) noexcept;
    ~CZConnectionInfo() override;

    // Element "dsn" of the "connections" section; other elements answer FALSE.
    int Read(CXml& xml) override;
    int Write(CXml& xml) override;

    // The scramble of the password attribute that older configuration files hold: each UTF-16
    // code unit exclusive-or the mask. The same call reverses it.
    static QString Scramble(const QString& text, std::uint8_t mask);
    // The mask that Read applies to a legacy "pwd" attribute (see CZConnectOptions).
    void SetLegacyPasswordMask(std::uint8_t mask) { m_legacyMask = mask; }

    std::uint32_t m_state = 0;
    QString m_user;
    QString m_password;
    bool m_savePassword = false;
    bool m_cursorLib = true;
    CZDSN m_dsn;
    QString m_schema;
    QString m_catalog;
    CZRegistry m_info;

    // The password in memory still has to go to the keyring (typed with "Passwort merken" ticked,
    // or read from a legacy "pwd" attribute).
    bool m_secretPending = false;

    void ClearPassword();
    // Names or passwords with these characters could add attributes to a connect string.
    static bool NeedsSeparateArguments(const QString& value);

private:
    void CopyFrom(const CZConnectionInfo& other);

    std::uint8_t m_legacyMask = 0;
    // The "pwd" attribute as an older version wrote it: it stays in the file until the keyring has
    // taken the password, so that a keyring that cannot be reached loses nothing.
    QString m_legacyScrambled;
};
