/*
 * Turns a connect string into editable prompt rows and back. The source key is the first of DSN,
 * FILEDSN and DRIVER found. A named source's stored attributes are loaded first, and the connect
 * string's own pairs then override or extend them. User and password are taken into their own
 * fields. Build reverses this: source, rows with a value, then UID and PWD. The parsed and built
 * connect strings are wiped, and the destructor clears the password.
 */
#include "catalog/ConnectPrompt.h"

#include "ZDSN.h"
#include "odbc/ConnectString.h"
#include "shell/DataSourceWriter.h"

#include <algorithm>

namespace {

const QString kUser = QStringLiteral("UID");
const QString kPassword = QStringLiteral("PWD");

bool IsLoginKey(const QString& key)
{
    return key.compare(kUser, Qt::CaseInsensitive) == 0 || CConnectString::IsPasswordKey(key);
}

}

CConnectPrompt::CConnectPrompt(const QString& connectString)
{
    CConnectString given = CConnectString::Parse(connectString);
    // The first key found wins. If a connect string has both DSN and DRIVER, DRIVER becomes an
    // ordinary attribute row.
    for (const char* key : {"DSN", "FILEDSN", "DRIVER"}) {
        if (given.Contains(QLatin1String(key))) {
            m_sourceKey = QLatin1String(key);
            m_source = given.Get(m_sourceKey);
            break;
        }
    }
    if (m_sourceKey == QLatin1String("DSN") || m_sourceKey == QLatin1String("FILEDSN")) {
        // A name is looked up as the driver manager does: the user data sources first.
        CDataSourceEntry entry;
        if (m_sourceKey == QLatin1String("FILEDSN")) {
            m_error = DataSourceWriter::Read(CZDSN(m_source, CZDSN::DSN_FILE), entry);
        } else {
            m_error = DataSourceWriter::Read(CZDSN(m_source, CZDSN::DSN_USER), entry);
            // If the user entry fails but the system entry reads, m_error becomes empty. If both
            // fail, the system read's error is kept.
            if (!m_error.isEmpty())
                m_error = DataSourceWriter::Read(CZDSN(m_source, CZDSN::DSN_SYSTEM), entry);
        }
        // Only a file source adds its stored driver as a row, and it comes before the stored
        // attributes.
        if (m_error.isEmpty() && !entry.driver.isEmpty() && m_sourceKey == QLatin1String("FILEDSN"))
            m_attributes.append({QStringLiteral("DRIVER"), entry.driver});
        if (m_error.isEmpty())
            m_attributes.append(entry.attributes);
    }
    for (const CConnectString::Pair& pair : given.Pairs()) {
        if (pair.key.compare(m_sourceKey, Qt::CaseInsensitive) == 0)
            continue;
        if (pair.key.compare(kUser, Qt::CaseInsensitive) == 0) {
            m_user = pair.value;
            continue;
        }
        if (CConnectString::IsPasswordKey(pair.key)) {
            m_password = pair.value;
            continue;
        }
        // Keys match regardless of case, so a connect string value replaces a stored row in place.
        // A new key is appended at the end.
        auto row = std::find_if(m_attributes.begin(), m_attributes.end(), [&](const QPair<QString, QString>& a) {
            return a.first.compare(pair.key, Qt::CaseInsensitive) == 0;
        });
        if (row != m_attributes.end())
            row->second = pair.value;
        else
            m_attributes.append({pair.key, pair.value});
    }
    // Keys that carry the login are shown in their own fields only.
    m_attributes.erase(std::remove_if(m_attributes.begin(), m_attributes.end(),
                                      [](const QPair<QString, QString>& a) { return IsLoginKey(a.first); }),
                       m_attributes.end());
    // The parsed copy held the password and is wiped once its values have been taken.
    given.Wipe();
}

CConnectPrompt::~CConnectPrompt()
{
    ClearSecret(m_password);
}

QString CConnectPrompt::Build() const
{
    CConnectString connect;
    if (!m_sourceKey.isEmpty())
        connect.Append(m_sourceKey, m_source);
    for (const auto& attribute : m_attributes) {
        // Rows with a blank key or an empty value are skipped. Login keys or the source key typed
        // into a row are skipped too, so they cannot compete with the dedicated fields.
        const QString key = attribute.first.trimmed();
        if (!key.isEmpty() && !attribute.second.isEmpty() && !IsLoginKey(key)
            && key.compare(m_sourceKey, Qt::CaseInsensitive) != 0)
            connect.Set(key, attribute.second);
    }
    // UID and PWD are appended even when they are empty.
    connect.Append(kUser, m_user);
    connect.Append(kPassword, m_password);
    QString text = connect.ToString();
    connect.Wipe();
    return text;
}
