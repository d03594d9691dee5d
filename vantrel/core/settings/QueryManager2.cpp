/*
 * Holds the saved queries of the configuration file's query section, keyed by name, each with a
 * default text and per-product texts. Load reads every entry and keeps the nameless ones as they
 * are, so they can be written back. When no non-empty query results, it stores the built-in
 * queries and saves them. Save rewrites the whole section through Write: one element for each
 * non-empty text, followed by the kept nameless entries. GetRows flattens the same data into rows
 * for a list.
 */
#include "settings/QueryManager2.h"

#include "config/VtlConfig.h"

CQueryManager2::CQueryManager2(const QString& configFile)
    : m_configFile(configFile.isEmpty() ? QString() : configFile)
{
}

void CQueryManager2::Clear()
{
    m_queries.clear();
    m_foreign.clear();
    m_problems.clear();
}

bool CQueryManager2::Load()
{
    // Cleared first, so a reload neither merges with earlier queries nor doubles the kept nameless
    // entries.
    Clear();
    CVtlConfig config(m_configFile, true);
    if (config.Open()) {
        const QList<CXml> entries = config.GetChildren(SectionName()).Nodes();
        for (const CXml& entry : entries) {
            const QString name = entry.GetAttribute(QStringLiteral("name"));
            const QString text = entry.GetText();
            // An entry with a name but no text is neither stored nor kept, so the next Save leaves
            // it out of the file.
            if (!name.isEmpty() && !text.isEmpty()) {
                // A missing "dbms" attribute gives an empty product, which stores the default
                // text.
                Store(name, entry.GetAttribute(QStringLiteral("dbms")), text);
            } else if (!text.isEmpty()) {
                // A text without a name cannot be listed; it stays in the file for whoever wrote it.
                m_foreign.append(entry);
                m_problems.append(QStringLiteral("Eine gespeicherte Abfrage ohne Bezeichnung (<%1>) wurde "
                                                 "übersprungen; sie bleibt in der Konfigurationsdatei erhalten.")
                                      .arg(entry.GetName()));
            }
        }
        config.Close();
    }
    // The built-ins are also written when the file cannot be opened or holds only nameless
    // entries; Load then returns the result of Save.
    if (GetCount() > 0)
        return true;
    StoreBuiltIns();
    return Save();
}

void CQueryManager2::StoreBuiltIns()
{
    const QString count = QStringLiteral("Zählen");
    const QString time = QStringLiteral("Zeitvergleich");
    const QString top = QStringLiteral("Oberste 10 Zeilen");
    const QString access = QStringLiteral("ACCESS");
    const QString sqlServer = QStringLiteral("Microsoft SQL Server");
    const QString oracle = QStringLiteral("Oracle");
    // The MariaDB driver names the product after the server it reaches: MariaDB or MySQL.
    const QString mariaDb = QStringLiteral("MariaDB");
    const QString mySql = QStringLiteral("MySQL");
    const struct
    {
        // A reference to one of the local names above, which outlive the loop.
        const QString& name;
        QString product;
        QString text;
    } builtIns[] = {
        {count, QString(), QStringLiteral("SELECT count(*) FROM $(.TableName)")},
        {count, QStringLiteral("EXCEL"), QStringLiteral("SELECT count(*) FROM [$(.TableName)]")},
        {time, access, QStringLiteral("SELECT Date() AS SRVDATE, Time() AS SRVTIME")},
        {time, sqlServer, QStringLiteral("SELECT GETDATE() AS SRVDATE, GETDATE() AS SRVTIME")},
        {time, oracle, QStringLiteral("SELECT SYSDATE FROM dual")},
        {top, access, QStringLiteral("SELECT TOP 10 * FROM $(.TableName)")},
        {top, sqlServer, QStringLiteral("SELECT TOP 10 * FROM $(.TableName)")},
        {top, oracle, QStringLiteral("SELECT * FROM $(.TableName) WHERE rowcount <= 10")},
        {time, mariaDb, QStringLiteral("SELECT CURRENT_DATE AS SRVDATE, CURRENT_TIME AS SRVTIME")},
        {time, mySql, QStringLiteral("SELECT CURRENT_DATE AS SRVDATE, CURRENT_TIME AS SRVTIME")},
        {top, mariaDb, QStringLiteral("SELECT * FROM $(.TableName) LIMIT 10")},
        {top, mySql, QStringLiteral("SELECT * FROM $(.TableName) LIMIT 10")},
    };
    // Entries with the same name merge into one query; the EXCEL count text differs from its
    // default, so it is kept as its own text.
    for (const auto& query : builtIns)
        Store(query.name, query.product, query.text);
}

bool CQueryManager2::Save() const
{
    return CVtlConfig::RewriteSection(m_configFile, SectionName(), [this](CXml& section) { Write(section); });
}

void CQueryManager2::Write(CXml& section) const
{
    const auto append = [&section](const QString& name, const QString& product, const QString& text) {
        CXml element = section.AppendChild(QStringLiteral("query"));
        element.SetAttribute(QStringLiteral("name"), name);
        if (!product.isEmpty())
            element.SetAttribute(QStringLiteral("dbms"), product);
        element.SetText(text);
    };
    for (const CQuery& query : m_queries) {
        if (query.IsEmpty())
            continue;
        // The default is written without "dbms", which Load reads back as the default.
        if (!query.GetDefaultText().isEmpty())
            append(query.GetName(), QString(), query.GetDefaultText());
        const QMap<QString, QString>& specific = query.GetSpecificTexts();
        for (auto it = specific.cbegin(); it != specific.cend(); ++it) {
            // Pairs with an empty key or text are not written.
            if (!it.key().isEmpty() && !it.value().isEmpty())
                append(query.GetName(), it.key(), it.value());
        }
    }
    // Nameless entries always follow the queries, whatever their place was in the file.
    for (const CXml& entry : m_foreign)
        section.AppendCopy(entry);
}

bool CQueryManager2::Store(const QString& name, const QString& product, const QString& text)
{
    // Only an empty name or text gives false; any other call returns true.
    if (name.isEmpty() || text.isEmpty())
        return false;
    auto it = m_queries.find(name);
    if (it != m_queries.end()) {
        // For an existing query, SetText's rule applies: Store("Zählen", "", X) followed by
        // Store("Zählen", "EXCEL", X) leaves only the default.
        it->SetText(product, text);
        return true;
    }
    CQuery query(name);
    query.SetText(product, text);
    if (!query.IsEmpty())
        m_queries.insert(name, query);
    return true;
}

bool CQueryManager2::GetText(const QString& name, const QString& product, QString& text, bool* fromDefault) const
{
    const auto it = m_queries.constFind(name);
    // False for an unknown name and for a query with no text for the product.
    return it != m_queries.cend() && it->GetText(product, text, fromDefault);
}

bool CQueryManager2::DeleteText(const QString& name, const QString& product)
{
    const auto it = m_queries.find(name);
    // Deleting the last text leaves an empty query in the map, which GetCount and Write skip.
    return it != m_queries.end() && it->DeleteText(product);
}

QList<CQueryManager2::Row> CQueryManager2::GetRows() const
{
    QList<Row> rows;
    for (const CQuery& query : m_queries) {
        // The default row carries "< Default >" as its product, which IsDefault maps back to the
        // default text.
        if (!query.GetDefaultText().isEmpty())
            rows.append({query.GetName(), CQuery::DefaultProduct(), query.GetDefaultText()});
        const QMap<QString, QString>& specific = query.GetSpecificTexts();
        for (auto it = specific.cbegin(); it != specific.cend(); ++it)
            rows.append({query.GetName(), it.key(), it.value()});
    }
    return rows;
}

int CQueryManager2::GetCount() const
{
    // Empty queries left behind by DeleteText are not counted.
    return int(std::count_if(m_queries.cbegin(), m_queries.cend(), [](const CQuery& query) { return !query.IsEmpty(); }));
}

QStringList CQueryManager2::KnownProducts(const QString& configFile)
{
    CVtlConfig config(configFile, true);
    if (config.Open()) {
        const CXml systems = config.Find(QStringLiteral("systems;dbms"), false);
        if (systems.HasAttribute(QStringLiteral("products"))) {
            // Empty parts are dropped; an attribute that is present but empty gives an empty list,
            // not the fallback below.
            QStringList products = systems.GetAttribute(QStringLiteral("products")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            config.Close();
            return products;
        }
        config.Close();
    }
    // Used when the file cannot be opened or has no "products" attribute.
    return {QStringLiteral("Oracle"), QStringLiteral("ACCESS"), QStringLiteral("EXCEL"),
            QStringLiteral("Microsoft SQL Server")};
}
