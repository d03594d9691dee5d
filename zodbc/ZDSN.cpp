/*
 * Holds a data source's name and type and turns them into the strings the rest of the system uses:
 * display strings that Create parses back, connection strings for the driver manager, and connect
 * commands of the script language. Serialize writes the name and then the type through CZArchive,
 * and reads them back in the same order.
 */
#include "ZDSN.h"

#include "ZArchive.h"

CZDSN::CZDSN(const QString& name, int type) : m_name(name), m_type(type) {}

// Members start empty with DSN_NONE, so a string without a known prefix leaves an invalid
// descriptor.
CZDSN::CZDSN(const QString& displayString)
{
    Create(displayString);
}

CZDSN::~CZDSN() = default;

std::unique_ptr<CZDSN> CZDSN::CreateObject()
{
    return std::make_unique<CZDSN>();
}

void CZDSN::Set(const QString& name, int type)
{
    m_name = name;
    m_type = type;
}

void CZDSN::Reset()
{
    m_name.clear();
    m_type = DSN_NONE;
}

bool CZDSN::Create(const QString& displayString)
{
    // System before user: the order in which display strings have always been tried.
    for (const int type : {DSN_SYSTEM, DSN_USER, DSN_FILE, DSN_MYFILE}) {
        const QString prefix = GetPrefix(type);
        // E.g. "[System-DSN]: Sales" matches the first prefix and yields type 1 and name "Sales";
        // the four prefixes differ right after the bracket, so at most one can match.
        if (displayString.startsWith(prefix, Qt::CaseSensitive)) {
            m_name = displayString.mid(prefix.size());
            m_type = type;
            break;
        }
    }
    return IsValid();
}

QString CZDSN::GetTypeName(int type)
{
    switch (type) {
    case DSN_USER: return QStringLiteral("Benutzer-DSN");
    case DSN_SYSTEM: return QStringLiteral("System-DSN");
    case DSN_FILE: return QStringLiteral("Datei-DSN");
    case DSN_MYFILE: return QStringLiteral("Weitere Datei-DSN");
    default: return QString();
    }
}

QString CZDSN::GetPrefix(int type)
{
    // A type without a name, such as DSN_NONE, gives "[]: ", which Create never recognises.
    return QStringLiteral("[%1]: ").arg(GetTypeName(type));
}

QString CZDSN::GetAsString() const
{
    if (m_name.isEmpty())
        return QString();
    return GetPrefix() + m_name;
}

QString CZDSN::GetConnectString() const
{
    return (m_type == DSN_FILE ? QStringLiteral("FILEDSN=") : QStringLiteral("DSN=")) + m_name;
}

QString CZDSN::GetAsVTLSLCmd(bool connect) const
{
    if (m_name.isEmpty())
        return QString();
    QString keyword;
    switch (m_type) {
    case DSN_SYSTEM: keyword = QStringLiteral("SYSTEM_DSN"); break;
    case DSN_USER: keyword = QStringLiteral("USER_DSN"); break;
    case DSN_FILE: keyword = QStringLiteral("FILE_DSN"); break;
    // DSN_MYFILE and DSN_NONE keep the keyword empty, so the command reads CONNECT, two spaces,
    // then the quoted name.
    default: break;
    }
    return (connect ? QStringLiteral("CONNECT") : QStringLiteral("DISCONNECT")) + QLatin1Char(' ') + keyword
         + QStringLiteral(" \"") + m_name + QLatin1Char('"');
}

void CZDSN::Serialize(CZArchive& archive)
{
    if (archive.IsStoring()) {
        archive << m_name << int32_t(m_type);
    } else {
        // Reads into locals first, so a throw from the archive leaves both members as they were.
        QString name;
        int32_t type = DSN_NONE;
        archive >> name >> type;
        m_name = name;
        m_type = type;
    }
}

CZDSN USER_DSN(const QString& name)
{
    return CZDSN(name, CZDSN::DSN_USER);
}

CZDSN SYSTEM_DSN(const QString& name)
{
    return CZDSN(name, CZDSN::DSN_SYSTEM);
}

CZDSN REGISTRY_DSN(const QString& name, bool system)
{
    return CZDSN(name, system ? CZDSN::DSN_SYSTEM : CZDSN::DSN_USER);
}
