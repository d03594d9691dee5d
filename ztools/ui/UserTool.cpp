#include "ui/UserTool.h"

#include "engine/Makros.h"
#include "engine/ProgramStarter.h"

#include <QProcess>

bool CZUserTool::Invoke()
{
    if (m_command.isEmpty())
        return false;
    // Words first, macros after: a folder with blanks stays one argument, and no macro value can
    // add arguments of its own. Nothing reaches a shell either way.
    QStringList arguments = CZProgramStarter::SplitParameters(m_arguments);
    for (QString& argument : arguments)
        argument = LE::MAKROS::Makro(argument);
    const QString directory = LE::MAKROS::Makro(m_initialDirectory);
    return Start(LE::MAKROS::Makro(m_command), arguments, directory);
}

bool CZUserTool::Start(const QString& program, const QStringList& arguments, const QString& directory)
{
    return QProcess::startDetached(program, arguments, directory);
}
