#pragma once

#include "settings/SqlSnippet.h"

#include <QStringList>

#include <memory>
#include <vector>

// The program's SQL snippets from the section "snippets" of the configuration file, in the order
// they were first loaded. Loading merges by name, so that an import adds to what is there; saving
// rewrites the section and keeps what loading did not understand.
class CSqlSnippetManager
{
public:
    CSqlSnippetManager();
    ~CSqlSnippetManager();
    CSqlSnippetManager(const CSqlSnippetManager&) = delete;
    CSqlSnippetManager& operator=(const CSqlSnippetManager&) = delete;

    // The manager's own configuration file; null: the one in the configuration directory.
    void SetConfigFile(const QString& file) { m_configFile = file.isEmpty() ? QString() : file; }
    QString GetConfigPath() const;

    // Merges the snippets of a configuration file (null: the manager's own). False when the file
    // cannot be read as a configuration; nothing is added then.
    bool Load(const QString& file = QString());
    bool Save() const;
    void Clear();

    int GetCount() const { return int(m_snippets.size()); }
    const CSqlSnippet* GetAt(int index) const;
    // The index of the first snippet of exactly that name, or -1.
    int Find(const QString& name) const;
    // Every snippet whose text for the product is not empty, in order.
    QList<const CSqlSnippet*> GetSnippetsFor(const QString& product) const;
    QList<const CSqlSnippet*> GetAll() const;

    // What the last load could not use, or why the file could not be read (German, one line each).
    const QStringList& GetProblems() const { return m_problems; }

    static QString SectionName() { return QStringLiteral("snippets"); }

private:
    CSqlSnippet& FindOrAppend(const QString& name);
    void Write(CXml& section) const;

    QString m_configFile;
    std::vector<std::unique_ptr<CSqlSnippet>> m_snippets;
    // Elements of the section beside the snippets that loading did not understand.
    QList<CXml> m_foreign;
    QStringList m_problems;
};
