#include "ui/UserTool.h"

#include "engine/Makros.h"
#include "engine/ProgramStarter.h"

#include <QProcess>

bool CZUserTool::Invoke()
{
    if (m_command.isEmpty())
        return false;
    const QString arguments = LE::MAKROS::Makro(m_arguments);
    const QString directory = LE::MAKROS::Makro(m_initialDirectory);
    // Split after expansion: a folder with blanks in a macro stays one argument only when quoted,
    // as on any command line, but nothing in a value can reach a shell.
    return Start(LE::MAKROS::Makro(m_command), CZProgramStarter::SplitParameters(arguments), directory);
}

bool CZUserTool::Start(const QString& program, const QStringList& arguments, const QString& directory)
{
    return QProcess::startDetached(program, arguments, directory);
}
