/*
 * Manages the user's external tools: their submenu, their storage in the settings store and their
 * launch. Load reads the "UserTools" group up to the manager's maximum and skips entries without a
 * program. When nothing is left it adds the two standard tools, then calls Rebuild. Rebuild takes
 * every command in the user tool range out of the frame and adds one per tool to the submenu, each
 * wired to Invoke. Customize edits the list in a dialog and rebuilds after acceptance; writing the
 * list back is Save's job, called from outside.
 */
#include "shell/FrameUserTools.h"

#include "engine/ReportReceiver.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/SettingsStore.h"
#include "shell/UserToolsDlg.h"
#include "ui/UserTool.h"

#include <QAction>
#include <QMenu>
#include <QProcess>

#include <algorithm>

namespace {
const QString kUserTools = QStringLiteral("UserTools");
}

CFrameUserTools::CFrameUserTools(CMainFrame& frame, CSettingsStore& store)
    : QObject(&frame), m_frame(frame), m_store(store), m_tools(Cmd::UserToolFirst, Cmd::UserToolLast)
{
}

void CFrameUserTools::AddMenus(QMenu* menu)
{
    m_menu = menu->addMenu(QStringLiteral("Exte&rne Tools"));
    m_menu->setObjectName(QStringLiteral("UserToolsMenu"));
    QAction* customize = menu->addAction(QStringLiteral("Externe Tools &anpassen..."));
    connect(customize, &QAction::triggered, this, &CFrameUserTools::Customize);
}

void CFrameUserTools::AddStandardTools(CZUserToolsManager& tools)
{
    // The user's own editor when the environment names one, else the desktop's choice for text.
    QString editor = qEnvironmentVariable("VISUAL").trimmed();
    if (editor.isEmpty())
        editor = qEnvironmentVariable("EDITOR").trimmed();
    // "code --wait" is a program and its arguments.
    QStringList words = QProcess::splitCommand(editor);
    if (words.isEmpty())
        words.append(QStringLiteral("xdg-open"));
    // Each standard tool is filled in only when CreateNewTool handed one back.
    if (CZUserTool* textEditor = tools.CreateNewTool()) {
        textEditor->m_name = QStringLiteral("&Texteditor");
        // The first word is the program and the rest come before the quoted config file: "code
        // --wait" gives the command code and the arguments --wait "$(.ConfigDir)/vtl.config".
        textEditor->m_command = words.takeFirst();
        words.append(QStringLiteral("\"$(.ConfigDir)/vtl.config\""));
        textEditor->m_arguments = words.join(QLatin1Char(' '));
        textEditor->m_initialDirectory = QStringLiteral("$(.WorkingDir)");
    }
    // The desktop's file manager on the working directory.
    if (CZUserTool* fileManager = tools.CreateNewTool()) {
        fileManager->m_name = QStringLiteral("&Dateimanager");
        fileManager->m_command = QStringLiteral("xdg-open");
        fileManager->m_arguments = QStringLiteral("\"$(.WorkingDir)\"");
        fileManager->m_initialDirectory = QStringLiteral("$(.WorkingDir)");
    }
}

void CFrameUserTools::Load()
{
    m_tools.RemoveAll();
    // A missing count reads as 0. A stored count above the manager's maximum is cut to
    // GetMaxTools(), so no more entries are read than the manager can hold.
    const int count = std::min(m_store.ReadInt(kUserTools, QStringLiteral("Count"), 0), m_tools.GetMaxTools());
    for (int i = 1; i <= count; ++i) {
        // Keys are numbered from 1, so the first tool's program sits under "Tool1/Command".
        const QString key = QStringLiteral("Tool%1/").arg(i);
        const QString command = m_store.ReadString(kUserTools, key + QStringLiteral("Command"));
        // A tool without a program cannot run; it is not worth a slot.
        if (command.isEmpty())
            continue;
        CZUserTool* tool = m_tools.CreateNewTool();
        tool->m_name = m_store.ReadString(kUserTools, key + QStringLiteral("Name"));
        tool->m_command = command;
        tool->m_arguments = m_store.ReadString(kUserTools, key + QStringLiteral("Arguments"));
        tool->m_initialDirectory = m_store.ReadString(kUserTools, key + QStringLiteral("InitialDirectory"));
    }
    // An empty result, whether nothing was stored or every entry lacked a program, brings back the
    // standard tools.
    if (m_tools.IsEmpty())
        AddStandardTools(m_tools);
    Rebuild();
}

void CFrameUserTools::Save() const
{
    // Rewritten as a whole: fewer tools than last time must not leave the old ones behind.
    m_store.Remove(kUserTools);
    m_store.Write(kUserTools, QStringLiteral("Count"), m_tools.GetCount());
    for (int i = 0; i < m_tools.GetCount(); ++i) {
        const CZUserTool* tool = m_tools.GetTool(i);
        const QString key = QStringLiteral("Tool%1/").arg(i + 1);
        m_store.Write(kUserTools, key + QStringLiteral("Name"), tool->m_name);
        m_store.Write(kUserTools, key + QStringLiteral("Command"), tool->m_command);
        m_store.Write(kUserTools, key + QStringLiteral("Arguments"), tool->m_arguments);
        m_store.Write(kUserTools, key + QStringLiteral("InitialDirectory"), tool->m_initialDirectory);
    }
}

void CFrameUserTools::Rebuild()
{
    // Before AddMenus there is no submenu, and the commands are left alone.
    if (!m_menu)
        return;
    // The whole range leaves the frame's command table first, so a tool taken out of the list
    // leaves no command behind.
    for (int command = Cmd::UserToolFirst; command <= Cmd::UserToolLast; ++command)
        m_frame.RemoveCommand(command);
    m_menu->clear();
    for (int i = 0; i < m_tools.GetCount(); ++i) {
        const int command = m_tools.GetCommand(i);
        QAction* action = m_frame.AddCommand(command, m_tools.GetTool(i)->m_name);
        m_menu->addAction(action);
        connect(action, &QAction::triggered, this, [this, command] { Invoke(command); });
    }
    // An empty list greys out the submenu instead of opening an empty one.
    m_menu->setEnabled(!m_tools.IsEmpty());
}

void CFrameUserTools::Customize()
{
    CUserToolsDlg dialog(m_tools, &m_frame);
    // Only an accepted dialog rebuilds the submenu; nothing is written to the settings store here.
    if (dialog.exec() == QDialog::Accepted)
        Rebuild();
}

bool CFrameUserTools::Invoke(int command)
{
    const CZUserTool* tool = m_tools.FindTool(command);
    if (!tool)
        return false;
    // FindTool has already tied the command to a tool, so a failure here means the tool exists but
    // would not start.
    if (m_tools.InvokeTool(command))
        return true;
    QString name = tool->m_name;
    // The mnemonic sign is dropped for the report, so "&Texteditor" reads "Texteditor".
    name.remove(QLatin1Char('&'));
    SendErrorReport(QStringLiteral("Das externe Tool '%1' (%2) konnte nicht gestartet werden.").arg(name, tool->m_command));
    return false;
}
