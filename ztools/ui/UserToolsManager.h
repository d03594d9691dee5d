#pragma once

#include "ui/UserTool.h"

#include <memory>
#include <vector>

// The list of user-defined external tools and the command slots they occupy: the n-th tool runs
// on the n-th command of the range, so the list holds at most as many tools as there are slots.
class CZUserToolsManager
{
public:
    CZUserToolsManager(int firstCommand, int lastCommand);
    virtual ~CZUserToolsManager();
    CZUserToolsManager(const CZUserToolsManager&) = delete;
    CZUserToolsManager& operator=(const CZUserToolsManager&) = delete;

    int GetFirstCommand() const { return m_firstCommand; }
    int GetLastCommand() const { return m_lastCommand; }
    int GetMaxTools() const { return m_lastCommand - m_firstCommand + 1; }
    int GetCount() const { return int(m_tools.size()); }
    bool IsEmpty() const { return m_tools.empty(); }

    // Null for an index outside the list.
    CZUserTool* GetTool(int index) const;
    // The command of the tool at that index, 0 outside the list.
    int GetCommand(int index) const;
    bool IsUserToolCommand(int command) const { return command >= m_firstCommand && command <= m_lastCommand; }
    // The tool on that command slot, or null.
    CZUserTool* FindTool(int command) const;

    // A new tool at the end of the list; null when every slot is taken.
    CZUserTool* CreateNewTool();
    // False when the tool is not in the list.
    bool RemoveTool(const CZUserTool* tool);
    void RemoveAll();
    // Runs the tool on that command; false when there is none or it cannot start.
    bool InvokeTool(int command) const;

protected:
    // The class of the tools this list creates.
    virtual std::unique_ptr<CZUserTool> MakeTool() const;

private:
    int m_firstCommand;
    int m_lastCommand;
    std::vector<std::unique_ptr<CZUserTool>> m_tools;
};
