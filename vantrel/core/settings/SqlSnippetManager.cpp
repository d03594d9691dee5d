/*
 * Reads the "snippets" section of a configuration file into an ordered list of snippets, merging
 * by name, and writes the list back by rewriting that section. Load sets one text per "sql" child
 * of each "sqlsnippet" entry, with the "dbms" attribute choosing the product. For the manager's
 * own file only, elements it does not understand go to m_foreign or the snippet's Foreign list and
 * are reported in m_problems. Write emits them after the snippets, so a load followed by a save
 * carries them through.
 */
#include "settings/SqlSnippetManager.h"

#include "config/VtlConfig.h"

#include <QFileInfo>

namespace {

// One problem line naming an element that was kept but not interpreted, and where it sat.
QString NotUnderstood(const CXml& element, const QString& where)
{
    return QStringLiteral("Das Element <%1> in %2 wurde nicht verstanden; es bleibt in der Konfigurationsdatei "
                          "erhalten.")
        .arg(element.GetName(), where);
}

}

CSqlSnippetManager::CSqlSnippetManager() = default;
CSqlSnippetManager::~CSqlSnippetManager() = default;

QString CSqlSnippetManager::GetConfigPath() const
{
    // An empty m_configFile resolves to CVtlConfig's default path.
    return m_configFile.isEmpty() ? CVtlConfig::DefaultPath() : m_configFile;
}

void CSqlSnippetManager::Clear()
{
    // Only snippets and kept elements go; m_problems stays until the next Load.
    m_snippets.clear();
    m_foreign.clear();
}

bool CSqlSnippetManager::Load(const QString& file)
{
    m_problems.clear();
    const QString path = file.isEmpty() ? GetConfigPath() : file;
    // What another file holds beyond snippets is not ours to carry into this one.
    const bool own = QFileInfo(path) == QFileInfo(GetConfigPath());
    QString reason;
    if (!CVtlConfig::IsConfigurationFile(path, reason)) {
        // The own file tells the user about itself whenever it is opened.
        if (!own)
            m_problems.append(QStringLiteral("Die Datei '%1' ist keine Konfigurationsdatei (%2). Es wurden keine "
                                             "SQL-Snippets übernommen.")
                                  .arg(path, reason));
        return false;
    }
    // Opened only once the file is known to be a configuration; if opening fails, nothing has been
    // merged.
    CVtlConfig config(path, true);
    if (!config.Open())
        return false;
    if (own) {
        // Read again, what was not understood is collected anew.
        m_foreign.clear();
        for (const auto& snippet : m_snippets)
            snippet->Foreign().clear();
    }
    const QList<CXml> entries = config.GetChildren(SectionName()).Nodes();
    for (const CXml& entry : entries) {
        if (entry.GetName() != QLatin1String("sqlsnippet")) {
            if (own) {
                m_foreign.append(entry);
                m_problems.append(NotUnderstood(entry, QStringLiteral("<snippets>")));
            }
            continue;
        }
        // An entry whose name already exists merges into that snippet: texts for the same product
        // are overwritten, others stay, and the snippet keeps its first position.
        CSqlSnippet& snippet = FindOrAppend(entry.GetAttribute(QStringLiteral("name")));
        for (const CXml& text : entry.GetChildren()) {
            if (text.GetName() == QLatin1String("sql")) {
                // An empty "dbms" sets the default; an empty text is refused by SetText and leaves
                // any earlier text.
                snippet.SetText(text.GetAttribute(QStringLiteral("dbms")), text.GetText());
            } else if (own) {
                snippet.Foreign().append(text);
                m_problems.append(
                    NotUnderstood(text, QStringLiteral("dem SQL-Snippet '%1'").arg(snippet.GetName())));
            }
        }
    }
    // The result of closing decides the return, after every entry is merged.
    return config.Close();
}

// Find returns the first match, and this is the only place snippets are added, so names stay
// unique in the list.
CSqlSnippet& CSqlSnippetManager::FindOrAppend(const QString& name)
{
    const int index = Find(name);
    if (index >= 0)
        return *m_snippets[size_t(index)];
    m_snippets.push_back(std::make_unique<CSqlSnippet>(name));
    return *m_snippets.back();
}

bool CSqlSnippetManager::Save() const
{
    // Passes m_configFile unresolved; the section's content comes wholly from Write.
    return CVtlConfig::RewriteSection(m_configFile, SectionName(), [this](CXml& section) { Write(section); });
}

void CSqlSnippetManager::Write(CXml& section) const
{
    for (const auto& snippet : m_snippets) {
        CXml element = section.AppendChild(QStringLiteral("sqlsnippet"));
        element.SetAttribute(QStringLiteral("name"), snippet->GetName());
        // The default goes first as an sql element without dbms, which Load reads back as the
        // default; an empty default is left out.
        if (!snippet->GetDefaultText().isEmpty())
            element.AppendChild(QStringLiteral("sql")).SetText(snippet->GetDefaultText());
        const QMap<QString, QString>& texts = snippet->GetProductTexts();
        // Product texts follow in QMap key order, not in the order they were read.
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            CXml text = element.AppendChild(QStringLiteral("sql"));
            text.SetAttribute(QStringLiteral("dbms"), it.key());
            text.SetText(it.value());
        }
        for (const CXml& foreign : snippet->Foreign())
            element.AppendCopy(foreign);
    }
    // Kept section-level elements go after all snippets, whatever their place in the file.
    for (const CXml& foreign : m_foreign)
        section.AppendCopy(foreign);
}

const CSqlSnippet* CSqlSnippetManager::GetAt(int index) const
{
    return index >= 0 && size_t(index) < m_snippets.size() ? m_snippets[size_t(index)].get() : nullptr;
}

int CSqlSnippetManager::Find(const QString& name) const
{
    for (size_t i = 0; i < m_snippets.size(); ++i) {
        if (m_snippets[i]->GetName() == name)
            return int(i);
    }
    return -1;
}

QList<const CSqlSnippet*> CSqlSnippetManager::GetSnippetsFor(const QString& product) const
{
    QList<const CSqlSnippet*> list;
    for (const auto& snippet : m_snippets) {
        // GetText falls back to the default, so a snippet with a default is listed for every
        // product.
        if (!snippet->GetText(product).isEmpty())
            list.append(snippet.get());
    }
    return list;
}

QList<const CSqlSnippet*> CSqlSnippetManager::GetAll() const
{
    QList<const CSqlSnippet*> list;
    for (const auto& snippet : m_snippets)
        list.append(snippet.get());
    return list;
}
