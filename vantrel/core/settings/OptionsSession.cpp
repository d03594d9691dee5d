/*
 * Takes a snapshot of every option group and directory macro when the dialog opens and after each
 * Apply, so Cancel can restore both. Apply saves only the groups whose page was shown.
 */
#include "settings/OptionsSession.h"

#include "engine/Makros.h"
#include "settings/OptionsManager.h"

COptionsSession::COptionsSession(COptionsManager& manager) : m_manager(manager)
{
    Remember();
}

QStringList COptionsSession::DirectoryMakros()
{
    return {QStringLiteral(".ConfigDir"), QStringLiteral(".WorkingDir"), QStringLiteral(".MediaDir"),
            QStringLiteral(".PluginDir")};
}

void COptionsSession::Remember()
{
    // The groups' own written form holds every value, so reading it back restores them all.
    m_before = CXml::NewDocument(COptions::SectionName());
    // Every group writes into one document; Cancel reads each group back from that same document.
    for (const COptions* group : m_manager.Groups())
        group->Write(m_before);
    m_makros.clear();
    for (const QString& name : DirectoryMakros()) {
        QString value;
        // A macro that is not set is left out, so Cancel deletes it and restores the unset state.
        if (LE::MAKROS::GetMakroValue(name, value))
            m_makros.insert(name, value);
    }
}

void COptionsSession::Shown(COptions* group)
{
    if (group && !m_shown.contains(group))
        m_shown.append(group);
}

void COptionsSession::Apply()
{
    QList<COptions*> shown;
    // Walking Groups rather than m_shown keeps the manager's order in the saved list.
    for (COptions* group : m_manager.Groups()) {
        if (m_shown.contains(group))
            shown.append(group);
    }
    m_manager.Save(shown);
    // Nothing shown, nothing saved: the windows still take what the pages changed.
    if (shown.isEmpty())
        m_manager.NotifyChanged();
    // m_shown is not cleared, so a group shown once is saved again by every later Apply.
    Remember();
}

void COptionsSession::Cancel()
{
    for (COptions* group : m_manager.Groups())
        group->Read(m_before);
    for (const QString& name : DirectoryMakros()) {
        const auto before = m_makros.constFind(name);
        if (before != m_makros.cend())
            LE::MAKROS::SetMakroValue(name, before.value());
        else
            LE::MAKROS::DeleteMakro(name);
    }
    m_manager.NotifyChanged();
}
