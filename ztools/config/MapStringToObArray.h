#pragma once

#include "engine/ZObject.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// For each text key an array of objects, all made by one factory. The map owns arrays and objects.
// Keys are iterated in the order they were first created.
class CZMapStringToObArray
{
public:
    using Factory = std::function<std::unique_ptr<CZObject>()>;
    using Position = int;

    explicit CZMapStringToObArray(Factory objectClass);
    virtual ~CZMapStringToObArray() = default;
    CZMapStringToObArray(const CZMapStringToObArray&) = delete;
    CZMapStringToObArray& operator=(const CZMapStringToObArray&) = delete;

    // Null when there is no factory or it makes nothing; the key's array exists afterwards.
    CZObject* CreateObject(const QString& key);
    int GetCount(const QString& key) const;
    CZObject* GetElementAt(const QString& key, int index) const;
    // An index outside the array of a known key throws std::invalid_argument. An emptied key goes.
    int RemoveElementAt(const QString& key, int index);
    bool RemoveKey(const QString& key);
    void RemoveAll();

    // Iteration: a position of -1 means the end.
    Position GetFirstKeyPosition() const { return m_keys.isEmpty() ? -1 : 0; }
    void GetNextKey(Position& position, QString& key) const;
    void GetNextKey(Position& position, QString& key, QList<CZObject*>& objects) const;

private:
    using Array = std::vector<std::unique_ptr<CZObject>>;

    Factory m_factory;
    std::unordered_map<QString, Array> m_map;
    QStringList m_keys;
};
