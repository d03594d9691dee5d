#pragma once

#include <QString>

#include <functional>

class CXml;

// One group of the user's preferences, kept as a child element of the section "options" of
// the configuration file. The live values are plain members of the derived groups.
class COptions
{
public:
    virtual ~COptions() = default;

    // Reads the group from the configuration file; without the file or the group's element the
    // values stay as they are.
    virtual void Load();
    // Writes the group into the configuration file.
    virtual void Save();

    // The group from and into the element "options" of any document.
    virtual void Read(const CXml& options) = 0;
    virtual void Write(CXml& options) const = 0;

    // Null: the configuration file in the configuration directory.
    void SetConfigFile(const QString& file) { m_configFile = file; }
    const QString& GetConfigFile() const { return m_configFile; }

    static QString SectionName() { return QStringLiteral("options"); }

protected:
    // Calls read with the group's element when `options` holds one.
    static void ReadElement(const CXml& options, const QString& element, const std::function<void(const CXml&)>& read);
    // Empties the group's element (created when missing) and lets write fill it.
    static void WriteElement(CXml& options, const QString& element, const std::function<void(CXml&)>& write);
    // A whole number of the group that a hand-edited file may hold outside its range: told once
    // in the console, then brought into the range.
    static int ReadRange(const CXml& element, const char* key, int readDefault, int low, int high);
    static bool ReadFlag(const CXml& element, const char* key, bool readDefault);

    QString m_configFile;
};
