#pragma once

// What the tests that start vtlsl as a process share.

#include <QFile>
#include <QString>

namespace vtltest {

// The vtlsl of this build.
inline QString VtlslPath()
{
    return qEnvironmentVariable("VTL_BIN_DIR") + QStringLiteral("/vtlsl");
}

// Writes a script (or any text) as UTF-8, replacing what was there; false when it cannot.
inline bool WriteTextFile(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

}  // namespace vtltest
