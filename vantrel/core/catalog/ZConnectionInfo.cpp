/*
 * Holds the remembered login of one data source and decides when its password travels with it. A
 * copy carries the password only when the source remembers it, while a move always hands it over
 * and empties the source. Read and Write map the fields onto the "dsn" element of the
 * configuration. A legacy "pwd" attribute is descrambled with the mask and marked pending for the
 * keyring, and Write keeps the attribute only until that has happened.
 */
#include "catalog/ZConnectionInfo.h"

#include "config/Xml.h"

CZConnectionInfo::CZConnectionInfo() = default;

CZConnectionInfo::CZConnectionInfo(const CZDSN& dsn, bool cursorLib) : m_cursorLib(cursorLib), m_dsn(dsn)
{
}

CZConnectionInfo::CZConnectionInfo(const CZConnectionInfo& other) : CZObject(other)
{
    // CopyFrom decides whether the password comes along; a copy made this way never holds another
    // entry's unsaved password.
    CopyFrom(other);
}

CZConnectionInfo& CZConnectionInfo::operator=(const CZConnectionInfo& other)
{
    if (this != &other) {
        CZObject::operator=(other);
        CopyFrom(other);
    }
    return *this;
}

// CopyFrom brings everything but an unsaved password. The move then takes the password and the
// pending flag regardless, so a password typed for a single connect still reaches its target. The
// source is left with no password.
CZConnectionInfo::CZConnectionInfo(CZConnectionInfo&& other) noexcept : CZObject(other)
{
    CopyFrom(other);
    m_password = std::move(other.m_password);
    m_secretPending = other.m_secretPending;
    other.m_password = QString();
}

CZConnectionInfo& CZConnectionInfo::operator=(CZConnectionInfo&& other) noexcept
{
    if (this != &other) {
        CZObject::operator=(other);
        CopyFrom(other);
        ClearSecret(m_password);
        m_password = std::move(other.m_password);
        m_secretPending = other.m_secretPending;
        other.m_password = QString();
    }
    return *this;
}

CZConnectionInfo::~CZConnectionInfo()
{
    ClearSecret(m_password);
    ClearSecret(m_legacyScrambled);
}

// When the other entry does not save its password, neither the password nor the pending flag is
// taken over. The legacy mask and the scrambled attribute are always copied, so a stored entry
// keeps its file value until the keyring has the password.
void CZConnectionInfo::CopyFrom(const CZConnectionInfo& other)
{
    m_state = other.m_state;
    m_user = other.m_user;
    ClearSecret(m_password);
    if (other.m_savePassword) {
        m_password = other.m_password;
        m_secretPending = other.m_secretPending;
    } else {
        m_secretPending = false;
    }
    m_savePassword = other.m_savePassword;
    m_cursorLib = other.m_cursorLib;
    m_dsn = other.m_dsn;
    m_schema = other.m_schema;
    m_catalog = other.m_catalog;
    m_info = other.m_info;
    m_legacyMask = other.m_legacyMask;
    ClearSecret(m_legacyScrambled);
    m_legacyScrambled = other.m_legacyScrambled;
}

void CZConnectionInfo::ClearPassword()
{
    ClearSecret(m_password);
    m_secretPending = false;
}

bool CZConnectionInfo::NeedsSeparateArguments(const QString& value)
{
    // Braces alone do not cover "=", which could start a further attribute inside the connect
    // string.
    return CConnectString::NeedsBraces(value) || value.contains(QLatin1Char('='));
}

// Only the low byte of each code unit changes. With mask 0x01, "A" (0x41) becomes "@" (0x40), and
// applying it again gives "A" back. A mask of 0 leaves the text unchanged.
QString CZConnectionInfo::Scramble(const QString& text, std::uint8_t mask)
{
    QString result = text;
    for (QChar& c : result)
        c = QChar(char16_t(c.unicode() ^ mask));
    return result;
}

int CZConnectionInfo::Read(CXml& xml)
{
    // Any other element is left untouched and reported as not read.
    if (xml.IsNull() || xml.GetName() != QLatin1String("dsn"))
        return 0;
    // A missing "type" attribute reads as a user data source, a missing "savepwd" as false, and a
    // missing "cursorlib" as true.
    m_dsn.Set(xml.GetText(), xml.GetAttributeInt(QStringLiteral("type"), CZDSN::DSN_USER));
    m_user = xml.GetAttribute(QStringLiteral("uid"));
    m_savePassword = xml.GetAttributeFlag(QStringLiteral("savepwd"), false);
    ClearSecret(m_password);
    ClearSecret(m_legacyScrambled);
    m_secretPending = false;
    // The "pwd" attribute counts only when "savepwd" is set. Otherwise it is ignored and dropped
    // by the next Write.
    if (m_savePassword && xml.HasAttribute(QStringLiteral("pwd"))) {
        m_legacyScrambled = xml.GetAttribute(QStringLiteral("pwd"));
        m_password = Scramble(m_legacyScrambled, m_legacyMask);
        // Written by an older version: the next save moves it into the keyring.
        m_secretPending = !m_password.isEmpty();
    }
    m_cursorLib = xml.GetAttributeFlag(QStringLiteral("cursorlib"), true);
    m_schema = xml.GetAttribute(QStringLiteral("schema"));
    m_catalog = xml.GetAttribute(QStringLiteral("catalog"));
    return 1;
}

int CZConnectionInfo::Write(CXml& xml)
{
    if (xml.IsNull() || xml.GetName() != QLatin1String("dsn"))
        return 0;
    // "info" is written on every save, and "schema" and "catalog" are removed when empty, so that
    // no stale value from an earlier write stays in the element.
    xml.SetText(m_dsn.GetDSN());
    xml.SetAttributeInt(QStringLiteral("type"), m_dsn.GetType());
    xml.SetAttribute(QStringLiteral("uid"), m_user);
    xml.SetAttributeFlag(QStringLiteral("savepwd"), m_savePassword);
    // Passwords live in the keyring only. What an older version left here goes once the keyring
    // has the password; until then it is the only copy and stays as it was.
    if (m_secretPending && m_savePassword && !m_legacyScrambled.isEmpty()
        && Scramble(m_legacyScrambled, m_legacyMask) == m_password)
        xml.SetAttribute(QStringLiteral("pwd"), m_legacyScrambled);
    else
        xml.RemoveAttribute(QStringLiteral("pwd"));
    xml.SetAttributeFlag(QStringLiteral("cursorlib"), m_cursorLib);
    xml.SetAttribute(QStringLiteral("info"), m_info.GetAsString());
    if (!m_schema.isEmpty())
        xml.SetAttribute(QStringLiteral("schema"), m_schema);
    else
        xml.RemoveAttribute(QStringLiteral("schema"));
    if (!m_catalog.isEmpty())
        xml.SetAttribute(QStringLiteral("catalog"), m_catalog);
    else
        xml.RemoveAttribute(QStringLiteral("catalog"));
    return 1;
}
