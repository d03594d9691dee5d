#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class CXml;

// One group of the user's preferences, kept as a child element of the section "options" of
// the configuration file. The live values are plain members of the derived groups.
class COptions
{
public:
    virtual ~COptions() = default;

    virtual void Load() = 0;
    virtual void Save() = 0;

    // Null: the configuration file in the configuration directory.
    void SetConfigFile(const QString& file) { m_configFile = file; }
    const QString& GetConfigFile() const { return m_configFile; }

    static QString SectionName() { return QStringLiteral("options"); }

protected:
    // Calls read with the group's element when the file holds one; otherwise nothing changes.
    void LoadElement(const QString& element, const std::function<void(const CXml&)>& read) const;
    // Empties the group's element (created when missing), lets write fill it and saves the file.
    void SaveElement(const QString& element, const std::function<void(CXml&)>& write) const;
    // The same for a group of several elements, in one write of the file.
    using ElementWriter = std::pair<QString, std::function<void(CXml&)>>;
    void SaveElements(const std::vector<ElementWriter>& elements) const;

    QString m_configFile;
};
