#pragma once

#include "config/Xml.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

#include <memory>

namespace pugi {
class xml_document;
}

// The configuration file "vtl.config". Instances are short-lived: open, read or rewrite one
// section, close (which saves). Nothing is cached between two instances. A save locks the file,
// reads it again and writes only the sections this instance changed onto it, so sections that
// other owners or other running copies of the program wrote meanwhile are kept. A section that
// another writer changed since this instance read it is not overwritten: the save fails, says so
// and keeps the changes. Reading waits for a save under way, so it sees whole files only.
// Copies share one parsed tree.
class CVtlConfig
{
public:
    // Without a file name: "$(.ConfigDir)/vtl.config".
    explicit CVtlConfig(const QString& file = QString(), bool readOnly = true);
    CVtlConfig(const CVtlConfig& other);
    CVtlConfig& operator=(const CVtlConfig& other);
    // Never saves: whoever wants the changes on disk calls Close.
    virtual ~CVtlConfig();

    virtual bool Open();
    virtual bool Close();

    bool IsModified() const { return m_modified; }
    bool IsReadOnly() const { return m_readOnly; }
    void SetModified(bool modified) { m_modified = modified && !m_readOnly; }
    const QString& GetPath() const { return m_path; }
    bool IsOpen() const { return m_document != nullptr; }

    CXml GetNode(const QString& name, bool create);
    CXmlList GetChildren(const QString& name);
    // Path of element names separated by ";", from the root.
    CXml Find(const QString& path, bool create);

    static QString DefaultPath();
    // Rewrites one section of the file (created when missing): its children are removed, `fill`
    // writes the new ones, then the file is saved. False when it cannot be opened or saved. The
    // section's new content replaces whatever another writer saved there meanwhile.
    static bool RewriteSection(const QString& file, const QString& section, const std::function<void(CXml&)>& fill);
    // Whether a file reads as a configuration document; when not, reason says why (German).
    static bool IsConfigurationFile(const QString& path, QString& reason);
    // The operating-system user (at most 260 characters), empty when it cannot be told.
    static QString CurrentLoginName();
    static QString RootName() { return QStringLiteral("vtl.config"); }

protected:
    QString GetTime() const;
    // The operating-system user, empty when it cannot be told.
    virtual QString GetLoginName() const;
    // Runs when the new content is on disk but has not yet replaced the file.
    virtual void BeforeReplace(const QString& tempPath);

private:
    CXml Root() const;
    bool Save();
    // The sections as read, to tell at the save which ones this instance changed.
    void RememberSections();

    std::shared_ptr<pugi::xml_document> m_document;
    std::shared_ptr<const QHash<QString, QByteArray>> m_opened;
    QString m_path;
    bool m_modified = false;
    bool m_readOnly = true;
    // The file existed but could not be read as a configuration: it is kept before it is replaced.
    bool m_unreadable = false;
    QString m_unreadableReason;
    // Rewritten as a whole by RewriteSection: its owner's content wins over what others saved.
    QString m_replacedSection;
};
