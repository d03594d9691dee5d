/*
 * Maps script file paths to data source strings in the store's "ScriptDataSources" section. Recall
 * returns an entry only after checking that it still exists: a file data source by its file, any
 * other by the driver manager's current list.
 */
#include "shell/ScriptDataSources.h"

#include "ZDataSources.h"
#include "shell/SettingsStore.h"

#include <QFileInfo>
#include <QUrl>

QString CScriptDataSources::KeyOf(const QString& path)
{
    // Percent-encoding turns each "/" into "%2F", so the whole absolute path becomes one key
    // instead of nested groups.
    return QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath()));
}

void CScriptDataSources::Remember(const QString& path, const CZDSN& dsn)
{
    if (path.isEmpty())
        return;
    // A valid data source of type DSN_NONE is forgotten like an invalid one.
    if (dsn.IsValid() && dsn.GetType() != CZDSN::DSN_NONE)
        m_store.Write(Section(), KeyOf(path), dsn.GetAsString());
    else
        m_store.Remove(Section(), KeyOf(path));
}

CZDSN CScriptDataSources::Recall(const QString& path) const
{
    if (path.isEmpty())
        return CZDSN();
    const QString text = m_store.ReadString(Section(), KeyOf(path));
    if (text.isEmpty())
        return CZDSN();
    const CZDSN dsn(text);
    if (!dsn.IsValid() || dsn.GetType() == CZDSN::DSN_NONE)
        return CZDSN();
    // A file data source is checked by whether GetDSN() names an existing file rather than against
    // the list.
    if (dsn.IsFileDSN() || dsn.IsMyFileDSN())
        return QFileInfo(dsn.GetDSN()).isFile() ? dsn : CZDSN();
    QList<CZDSN> known;
    // The driver manager is asked afresh on every call, and entries are matched by their string
    // form.
    KELV::ODBC::GetDataSources(known);
    for (const CZDSN& candidate : std::as_const(known)) {
        if (candidate.GetAsString() == dsn.GetAsString())
            return dsn;
    }
    return CZDSN();
}
