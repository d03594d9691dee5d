/*
 * Declares, fills and deletes the program's own macros through LE::MAKROS, taking their values
 * from the settings store: folders from section "Makros", the preferred data source and home page
 * from "Settings". The declare and delete functions add up the per-macro results, so callers get a
 * count. DeclareDirectories pairs names and values by position, so DirectoryMakros' order and the
 * value array must match.
 */
#include "shell/ProgramMakros.h"

#include "ZDSN.h"
#include "engine/BuiltinMakros.h"
#include "engine/Makros.h"
#include "plugins/PluginKernel.h"
#include "shell/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString kSettings = QStringLiteral("Settings");
const QString kMakros = QStringLiteral("Makros");
// .PreferredDSN is kept out of ContextMakros because it gets a stored value, while the others
// start empty.
const QString kPreferred = QStringLiteral(".PreferredDSN");
}

QStringList CProgramMakros::DirectoryMakros()
{
    return {QStringLiteral(".ConfigDir"), QStringLiteral(".WorkingDir"), QStringLiteral(".MediaDir"),
            QStringLiteral(".PluginDir")};
}

QStringList CProgramMakros::ContextMakros()
{
    return {QStringLiteral(".ActiveDSN"),     QStringLiteral(".DBMS"),           QStringLiteral(".TableName"),
            QStringLiteral(".ColumnName"),    QStringLiteral(".IndexName"),      QStringLiteral(".ProcedureName"),
            QStringLiteral(".PrimaryKeyName"), QStringLiteral(".ForeignKeyName")};
}

// A non-empty given path wins even when it is no folder: then the stored one is not consulted at
// all, and the result falls through to the default.
QString CProgramMakros::ConfigDirCandidate(const QString& given, const CSettingsStore& store)
{
    const QString path = given.isEmpty() ? store.ReadString(kMakros, QStringLiteral("ConfigDir")) : given;
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return path;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Without a writable configuration location the program's own folder is used.
    if (base.isEmpty())
        return QCoreApplication::applicationDirPath();
    return base + QStringLiteral("/VTL");
}

CProgramMakros::Directories CProgramMakros::ReadDirectories(const CSettingsStore& store, const QString& configDir,
                                                            const QString& workingDefault)
{
    Directories directories;
    // The configuration folder is taken as passed, not from the store; callers resolve it with
    // ConfigDirCandidate first.
    directories.config = configDir;
    directories.working = store.ReadString(kMakros, QStringLiteral("WorkingDir"), workingDefault);
    directories.media = store.ReadString(kMakros, QStringLiteral("MediaDir"), DocumentsFolder());
    directories.plugin = store.ReadString(kMakros, QStringLiteral("PluginDir"), CZPluginKernel::DefaultFolder());
    return directories;
}

int CProgramMakros::DeclareDirectories(const Directories& directories)
{
    const QStringList names = DirectoryMakros();
    // Same order as DirectoryMakros; a fifth name there without a fifth value here would index
    // past this array.
    const QString values[] = {directories.config, directories.working, directories.media, directories.plugin};
    int declared = 0;
    for (int i = 0; i < names.size(); ++i)
        declared += LE::MAKROS::DeclareMakro(names.at(i), values[i]);
    return declared;
}

int CProgramMakros::DeleteDirectories()
{
    int deleted = 0;
    for (const QString& name : DirectoryMakros())
        deleted += LE::MAKROS::DeleteMakro(name);
    return deleted;
}

int CProgramMakros::DeclareContextMakros(const CSettingsStore& store)
{
    // Only this macro's value comes from the store; its result counts towards the total like the
    // others.
    int declared = LE::MAKROS::DeclareMakro(kPreferred, store.ReadString(kSettings, QStringLiteral("PreferredDSN")));
    for (const QString& name : ContextMakros())
        declared += LE::MAKROS::DeclareMakro(name, QString(""));
    return declared;
}

int CProgramMakros::DeleteContextMakros()
{
    int deleted = LE::MAKROS::DeleteMakro(kPreferred);
    for (const QString& name : ContextMakros())
        deleted += LE::MAKROS::DeleteMakro(name);
    return deleted;
}

bool CProgramMakros::SetActiveDSN(const CZDSN& dsn, const QString& dbms)
{
    // .DBMS is set first and its result ignored; only whether .ActiveDSN's SetMakroValue answers 1
    // decides the return value.
    LE::MAKROS::SetMakroValue(QStringLiteral(".DBMS"), dbms.isNull() ? QString("") : dbms);
    return LE::MAKROS::SetMakroValue(QStringLiteral(".ActiveDSN"), dsn.GetAsString()) == 1;
}

QString CProgramMakros::Homepage(const CSettingsStore& store)
{
    return store.ReadString(kSettings, QStringLiteral("Homepage"), BuiltinMakros::DefaultHomepage());
}

QString CProgramMakros::DocumentsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when no documents location is known.
    return folder.isEmpty() ? QDir::homePath() : folder;
}
