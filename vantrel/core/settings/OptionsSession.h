#pragma once

#include "config/Xml.h"

#include <QHash>
#include <QList>
#include <QString>

class COptions;
class COptionsManager;

// One opening of the options dialog: its pages change the live groups at once; the session keeps
// what was in force before, so that Cancel brings it back exactly, and saves the groups of the
// pages that were shown in one write of the file.
class COptionsSession
{
public:
    explicit COptionsSession(COptionsManager& manager);

    // The page of this group was shown: OK and Apply save the group.
    void Shown(COptions* group);
    // Saves the shown groups (nothing when none was shown); what is saved is the new start.
    void Apply();
    // Every group and directory macro as it was at the start or the last Apply.
    void Cancel();

    // The directory macros that the general page sets.
    static QStringList DirectoryMakros();

private:
    void Remember();

    COptionsManager& m_manager;
    CXml m_before;
    QHash<QString, QString> m_makros;
    QList<COptions*> m_shown;
};
