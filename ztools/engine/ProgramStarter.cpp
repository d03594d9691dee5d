/*
 * Decides how a target is run and starts it detached, without a shell. An existing executable file
 * is started with its split parameters, and any other existing file goes to xdg-open. A bare name
 * is searched on the path, and a text that parses as an address is opened as well. A global
 * pointer selects an installed starter over the built-in static one.
 */
#include "engine/ProgramStarter.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <atomic>

namespace {

std::atomic<CZProgramStarter*> g_current{nullptr};

bool LooksLikeUrl(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    // Requires a scheme of two or more characters and "://", so "mailto:x" does not count as an
    // address.
    return url.isValid() && url.scheme().size() > 1 && text.contains(QLatin1String("://"));
}

}

CZProgramStarter::~CZProgramStarter()
{
    CZProgramStarter* self = this;
    // The pointer is cleared only while it still points at this object, so destroying a replaced
    // starter leaves the newer one installed.
    g_current.compare_exchange_strong(self, nullptr);
}

QStringList CZProgramStarter::SplitParameters(const QString& parameters)
{
    return QProcess::splitCommand(parameters);
}

int CZProgramStarter::Execute(const QString& file, const QString& parameters)
{
    if (file.isEmpty())
        return NotFound;
    const QFileInfo info(file);
    if (info.exists()) {
        if (info.isFile() && info.isExecutable())
            return StartProgram(info.absoluteFilePath(), SplitParameters(parameters)) ? Started : Failed;
        // Directories and non-executable files are opened, and their parameters are ignored.
        return OpenDocument(info.absoluteFilePath()) ? Started : Failed;
    }
    // A name containing "/" is treated as a path and is never searched on the path.
    if (!file.contains(QLatin1Char('/'))) {
        const QString program = QStandardPaths::findExecutable(file);
        if (!program.isEmpty())
            return StartProgram(program, SplitParameters(parameters)) ? Started : Failed;
    }
    if (LooksLikeUrl(file))
        return OpenDocument(file) ? Started : Failed;
    return NotFound;
}

bool CZProgramStarter::StartProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool CZProgramStarter::OpenDocument(const QString& fileOrUrl)
{
    // The desktop's own opener picks the default application; no shell sees the name.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    return QProcess::startDetached(opener, {fileOrUrl});
}

CZProgramStarter& CZProgramStarter::Current()
{
    static CZProgramStarter builtIn;
    CZProgramStarter* current = g_current.load();
    return current ? *current : builtIn;
}

void CZProgramStarter::SetCurrent(CZProgramStarter* starter)
{
    g_current.store(starter);
}
