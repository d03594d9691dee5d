#pragma once

#include <QString>

#include <memory>

class CZArchive;

// The value by which the whole system names an ODBC data source: the name the driver manager
// knows (for file data sources the path of the .dsn file) and the kind of data source.
// A descriptor is valid when its name is not empty, whatever its type.
class CZDSN
{
public:
    static constexpr int DSN_NONE = -1;
    static constexpr int DSN_USER = 0;
    static constexpr int DSN_SYSTEM = 1;
    static constexpr int DSN_FILE = 2;   // a .dsn file in the file-DSN directory
    static constexpr int DSN_MYFILE = 3; // a .dsn file the user keeps elsewhere

    // Version of the archived layout (name record, then the type as 32-bit integer).
    static constexpr unsigned Schema = 1;

    CZDSN() = default;
    CZDSN(const QString& name, int type);
    // Parses a display string ("[System-DSN]: Sales"); an unknown prefix leaves it empty.
    explicit CZDSN(const QString& displayString);
    CZDSN(const CZDSN&) = default;
    CZDSN& operator=(const CZDSN&) = default;
    virtual ~CZDSN();

    // Dynamic creation: an empty descriptor of type DSN_NONE.
    static std::unique_ptr<CZDSN> CreateObject();

    void Set(const QString& name, int type);
    void Reset();
    // Takes name and type from a display string when it starts with one of the four prefixes
    // (case-sensitive; the rest is the name, untrimmed); otherwise leaves both as they were.
    // True when the name is not empty afterwards.
    bool Create(const QString& displayString);

    bool IsValid() const { return !m_name.isEmpty(); }
    bool IsUserDSN() const { return m_type == DSN_USER; }
    bool IsSystemDSN() const { return m_type == DSN_SYSTEM; }
    bool IsFileDSN() const { return m_type == DSN_FILE; }
    bool IsMyFileDSN() const { return m_type == DSN_MYFILE; }
    const QString& GetDSN() const { return m_name; }
    int GetType() const { return m_type; }

    // "Benutzer-DSN", "System-DSN", "Datei-DSN", "Weitere Datei-DSN"; empty for other values.
    static QString GetTypeName(int type);
    QString GetTypeName() const { return GetTypeName(m_type); }
    // "[type name]: "
    static QString GetPrefix(int type);
    QString GetPrefix() const { return GetPrefix(m_type); }
    // Prefix and name; empty without a name. Keys open connections and remembered logins.
    QString GetAsString() const;
    // "FILEDSN=path" for DSN_FILE, else "DSN=name".
    QString GetConnectString() const;
    // CONNECT/DISCONNECT command of the script language, e.g. CONNECT SYSTEM_DSN "Sales";
    // empty without a name. The name goes in verbatim.
    QString GetAsVTLSLCmd(bool connect) const;

    // Writes or reads name and type (see CZArchive for the layout). Throws CZArchiveException,
    // e.g. on a truncated archive; the descriptor is then unchanged.
    virtual void Serialize(CZArchive& archive);

    bool operator==(const CZDSN& other) const { return m_type == other.m_type && m_name == other.m_name; }
    bool operator!=(const CZDSN& other) const { return !(*this == other); }

private:
    QString m_name;
    int m_type = DSN_NONE;
};

CZDSN USER_DSN(const QString& name);
CZDSN SYSTEM_DSN(const QString& name);
// A data source of the driver manager's settings: system when `system` is set, else user.
CZDSN REGISTRY_DSN(const QString& name, bool system);
