#pragma once

#include <QString>
#include <QStringList>

class CSettingsStore;
class CZDSN;

// The macros a program of Vantrel declares at start, beside the application base's built-in ones:
// the four directories and the context of the active data source and catalog selection. The
// desktop and vtlsl both take them from here and from the same settings store, so that a script
// sees the same values in either.
class CProgramMakros
{
public:
    struct Directories
    {
        QString config;
        QString working;
        QString media;
        QString plugin;
    };

    static QStringList DirectoryMakros();
    // .ActiveDSN, .DBMS and the six of the catalog selection; .PreferredDSN comes with them.
    static QStringList ContextMakros();

    // The configuration folder: the given one, else the stored one when it exists, else the usual
    // place below the user's configuration folder (which may not exist yet).
    static QString ConfigDirCandidate(const QString& given, const CSettingsStore& store);
    // Working, media and plug-in folder from the store's section "Makros", each with its default:
    // the working folder's is given by the program, the media folder's is the documents folder, the
    // plug-in folder's where the plug-ins that come with the program are.
    static Directories ReadDirectories(const CSettingsStore& store, const QString& configDir,
                                       const QString& workingDefault);
    // How many of the four were new.
    static int DeclareDirectories(const Directories& directories);
    static int DeleteDirectories();

    // .PreferredDSN from the store's "Settings"/"PreferredDSN" and the context macros, empty.
    // How many of the nine were new, or were removed.
    static int DeclareContextMakros(const CSettingsStore& store);
    static int DeleteContextMakros();
    // A data source became the active one: its name and the database system of its open
    // connection (empty without one). True when .ActiveDSN holds it.
    static bool SetActiveDSN(const CZDSN& dsn, const QString& dbms);

    // The product's home page: the start of $(.Homepage) and $(.HelpURL).
    static QString Homepage(const CSettingsStore& store);
    static QString DocumentsFolder();
};
