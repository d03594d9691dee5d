/*
 * Declare splits an action's keys, setting the ones the host does not own as shortcuts and storing
 * the rest as portable text in a dynamic property, which LeftToHost reads back.
 */
#include "workbench/HostKeys.h"

#include <QAction>
#include <QStringList>
#include <QVariant>

namespace {
// The keys an action left to its host, as portable text.
const char* const kHostsKeys = "vtlHostsKeys";
}

void CHostKeys::Declare(QAction* action, const QList<QKeySequence>& keys) const
{
    QList<QKeySequence> own;
    QStringList left;
    for (const QKeySequence& key : keys) {
        if (Owns(key))
            left.append(key.toString(QKeySequence::PortableText));
        else
            own.append(key);
    }
    action->setShortcuts(own);
    // Set even when empty, so a second Declare replaces the earlier list.
    action->setProperty(kHostsKeys, left);
}

bool CHostKeys::LeftToHost(const QAction* action, const QKeySequence& key)
{
    return action->property(kHostsKeys).toStringList().contains(key.toString(QKeySequence::PortableText));
}
