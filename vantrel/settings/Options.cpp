/*
 * Reads and writes one option group's elements in the configuration file through CVtlConfig.
 * Loading hands the named child of the options section to the reader only when it exists. Saving
 * creates that section and each named child when missing, empties every child, lets its writer
 * refill it, then marks the configuration modified before closing.
 */
#include "settings/Options.h"

#include "config/VtlConfig.h"

void COptions::LoadElement(const QString& element, const std::function<void(const CXml&)>& read) const
{
    CVtlConfig config(m_configFile, true);
    if (!config.Open())
        return;
    const CXml group = config.GetNode(SectionName(), false).GetChild(element);
    if (!group.IsNull())
        read(group);
    config.Close();
}

void COptions::SaveElement(const QString& element, const std::function<void(CXml&)>& write) const
{
    SaveElements({{element, write}});
}

void COptions::SaveElements(const std::vector<ElementWriter>& elements) const
{
    CVtlConfig config(m_configFile, false);
    if (!config.Open())
        return;
    CXml options = config.GetNode(SectionName(), true);
    for (const ElementWriter& element : elements) {
        CXml group = options.GetChild(element.first, true);
        // Emptied first, so the writer's output replaces what was stored instead of adding to it.
        group.RemoveChildren();
        element.second(group);
    }
    config.SetModified(true);
    // A failed save is reported by the configuration itself.
    config.Close();
}
