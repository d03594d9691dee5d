/*
 * Owns the user tools in a vector and maps the tool at index n to the command firstCommand + n. A
 * tool's command therefore shifts down when an earlier tool is removed. The slot count caps the
 * number of tools, and MakeTool is the hook through which subclasses choose the tool class.
 */
#include "ui/UserToolsManager.h"

#include <algorithm>

CZUserToolsManager::CZUserToolsManager(int firstCommand, int lastCommand)
    : m_firstCommand(firstCommand), m_lastCommand(std::max(firstCommand - 1, lastCommand))
{
}

CZUserToolsManager::~CZUserToolsManager() = default;

CZUserTool* CZUserToolsManager::GetTool(int index) const
{
    return index >= 0 && index < GetCount() ? m_tools[size_t(index)].get() : nullptr;
}

int CZUserToolsManager::GetCommand(int index) const
{
    // Example: first command 100 and index 2 give 102.
    return GetTool(index) ? m_firstCommand + index : 0;
}

CZUserTool* CZUserToolsManager::FindTool(int command) const
{
    // A command inside the range but past the last tool finds no tool.
    return IsUserToolCommand(command) ? GetTool(command - m_firstCommand) : nullptr;
}

CZUserTool* CZUserToolsManager::CreateNewTool()
{
    // When every slot is taken, MakeTool is never called.
    if (GetCount() >= GetMaxTools())
        return nullptr;
    std::unique_ptr<CZUserTool> tool = MakeTool();
    if (!tool)
        return nullptr;
    m_tools.push_back(std::move(tool));
    return m_tools.back().get();
}

bool CZUserToolsManager::RemoveTool(const CZUserTool* tool)
{
    const auto found = std::find_if(m_tools.begin(), m_tools.end(),
                                    [tool](const std::unique_ptr<CZUserTool>& entry) { return entry.get() == tool; });
    if (found == m_tools.end())
        return false;
    // Erasing destroys the tool, so the caller's pointer is no longer valid afterwards.
    m_tools.erase(found);
    return true;
}

void CZUserToolsManager::RemoveAll()
{
    m_tools.clear();
}

bool CZUserToolsManager::InvokeTool(int command) const
{
    CZUserTool* tool = FindTool(command);
    return tool && tool->Invoke();
}

std::unique_ptr<CZUserTool> CZUserToolsManager::MakeTool() const
{
    return std::make_unique<CZUserTool>();
}
