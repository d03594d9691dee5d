#pragma once

#include "ZDSN.h"

#include <QString>

class CSettingsStore;

// The data source each script file was last saved with, kept in the settings store under the
// file's absolute path: the script text stays plain SQL that any other tool can read.
class CScriptDataSources
{
public:
    explicit CScriptDataSources(CSettingsStore& store) : m_store(store) {}

    // An invalid data source forgets the file's entry.
    void Remember(const QString& path, const CZDSN& dsn);
    // The remembered data source while the driver manager still knows it (a file data source
    // while its file exists); invalid otherwise.
    CZDSN Recall(const QString& path) const;

    static QString Section() { return QStringLiteral("ScriptDataSources"); }
    // A path is no key of the store as it stands: "/" separates groups there.
    static QString KeyOf(const QString& path);

private:
    CSettingsStore& m_store;
};
