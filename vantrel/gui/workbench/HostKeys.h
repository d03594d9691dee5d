#pragma once

#include <QKeySequence>
#include <QList>

#include <utility>

class QAction;

// The keys of the window a part is made in. The part leaves those keys to the window, which
// reaches the part's command by its name: Qt calls two active actions with one key ambiguous and
// runs neither. A part made on its own owns nothing of that kind and keeps all its keys.
class CHostKeys
{
public:
    CHostKeys() = default;
    explicit CHostKeys(QList<QKeySequence> keys) : m_keys(std::move(keys)) {}

    bool Owns(const QKeySequence& key) const { return m_keys.contains(key); }
    // Gives the action those of `keys` the host does not own; it remembers the others.
    void Declare(QAction* action, const QList<QKeySequence>& keys) const;
    // Whether the action came with `key` and left it to its host.
    static bool LeftToHost(const QAction* action, const QKeySequence& key);

private:
    QList<QKeySequence> m_keys;
};
