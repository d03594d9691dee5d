/*
 * Maps string keys to lists of objects that a factory makes and that the map owns through unique
 * pointers. The keys are also kept in a list in the order they were first created, and GetNextKey
 * walks that list by position. Removing the last object of a key removes the key from both.
 */
#include "config/MapStringToObArray.h"

#include <stdexcept>

CZMapStringToObArray::CZMapStringToObArray(Factory objectClass) : m_factory(std::move(objectClass))
{
    m_map.reserve(10);
}

CZObject* CZMapStringToObArray::CreateObject(const QString& key)
{
    // The key is entered before the factory runs, so it stays even when no object is made.
    if (m_map.find(key) == m_map.end()) {
        m_map.emplace(key, Array());
        m_keys.append(key);
    }
    std::unique_ptr<CZObject> object = m_factory ? m_factory() : nullptr;
    if (!object)
        return nullptr;
    Array& array = m_map[key];
    array.push_back(std::move(object));
    return array.back().get();
}

int CZMapStringToObArray::GetCount(const QString& key) const
{
    const auto it = m_map.find(key);
    return it == m_map.end() ? 0 : int(it->second.size());
}

CZObject* CZMapStringToObArray::GetElementAt(const QString& key, int index) const
{
    const auto it = m_map.find(key);
    if (it == m_map.end() || index < 0 || index >= int(it->second.size()))
        return nullptr;
    return it->second[size_t(index)].get();
}

int CZMapStringToObArray::RemoveElementAt(const QString& key, int index)
{
    auto it = m_map.find(key);
    // An unknown key answers 0 without throwing; a bad index on a known key throws.
    if (it == m_map.end())
        return 0;
    Array& array = it->second;
    if (index < 0 || index >= int(array.size()))
        throw std::invalid_argument("CZMapStringToObArray: index out of range");
    // Erasing the unique pointer destroys the object itself.
    array.erase(array.begin() + index);
    if (array.empty())
        RemoveKey(key);
    return 0;
}

bool CZMapStringToObArray::RemoveKey(const QString& key)
{
    if (m_map.erase(key) == 0)
        return false;
    m_keys.removeOne(key);
    return true;
}

void CZMapStringToObArray::RemoveAll()
{
    m_map.clear();
    m_keys.clear();
}

void CZMapStringToObArray::GetNextKey(Position& position, QString& key) const
{
    QList<CZObject*> objects;
    GetNextKey(position, key, objects);
}

void CZMapStringToObArray::GetNextKey(Position& position, QString& key, QList<CZObject*>& objects) const
{
    objects.clear();
    // Start with 0; -1 comes back after the last key and for any position out of range.
    if (position < 0 || position >= m_keys.size()) {
        position = -1;
        return;
    }
    key = m_keys.at(position);
    const auto it = m_map.find(key);
    if (it != m_map.end()) {
        for (const auto& object : it->second)
            objects.append(object.get());
    }
    // With keys [x, y], position 0 yields x and becomes 1, and position 1 yields y and becomes -1.
    // Removing a key moves every later key down one position.
    position = position + 1 < m_keys.size() ? position + 1 : -1;
}
