#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Replaces a file as a whole: the new content goes to a temporary file beside the target, is
// flushed to disk and only then renamed over the target. A crash, a full disk or a missing right
// leaves the old file exactly as it was. beforeReplace runs between writing and renaming.
// A link is followed to the file it names, which is replaced; a name that holds anything but a
// regular file (a device, a FIFO, a socket, a folder) is refused and left alone.
// On failure error holds a German reason and no temporary file is left behind.
// A replaced file keeps its rights. A new one is private (0600) unless it is a document the user
// shares like any other file (FileAccess::Shared: 0666 less the user's umask).
enum class FileAccess { Private, Shared };
bool WriteFileSafely(const QString& path, const QByteArray& data, QString& error,
                     const std::function<void(const QString& tempPath)>& beforeReplace = {},
                     FileAccess newFileAccess = FileAccess::Private);

// The reason WriteFileSafely gives for a name that holds no regular file.
QString NotRegularFileText();

// Copies a file that must not be overwritten to "<name>.unlesbar-YYYYMMDD-HHMMSS" beside it, so
// the user finds it next to the original. Returns the copy's full name, or an empty text.
QString KeepCopyOfFile(const QString& path);

// The temporary file names of WriteFileSafely for this path: "." + file name + ".tmp-XXXXXX".
QString TemporaryFilePattern(const QString& path);
// Removes what an interrupted WriteFileSafely of this path left behind. Only for a caller that
// holds the file's lock, so that no save of the path is under way.
void RemoveLeftoverTemporaries(const QString& path);
