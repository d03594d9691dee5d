#pragma once

#include <QString>

// Where a file dialog opens. The folder the caller names when it exists (the folder of a file
// being replaced, say); else the folder the user last took a file from; else $(.WorkingDir),
// then $(.MediaDir), then the home folder. A hidden folder is never offered unless the user went
// there: the working directory defaults to the configuration folder, which is one.
class CZStartFolder
{
public:
    static QString For(const QString& requested = QString());
    // After the user chose a file (to open or to save): its folder is the next start.
    static void Remember(const QString& chosenFile);
    static void Forget();

    // The folder Remember kept (empty when none), for the settings to keep it beyond the run.
    static QString Last();
    // At start: the folder kept from an earlier run. One that is gone by then is passed over.
    static void Restore(const QString& folder);

    // A folder with a hidden component (".config") below the root.
    static bool IsHidden(const QString& folder);
};
