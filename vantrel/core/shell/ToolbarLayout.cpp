/*
 * Keeps, per tool bar name, the ids of the buttons the user has hidden, reads them from and writes
 * them to the settings store, and derives the buttons to show from a tool bar's default list. Load
 * replaces everything with the listed tool bars' entries; Save rewrites the whole section, so it
 * relies on SetHidden keeping no entry for a tool bar with nothing hidden.
 */
#include "shell/ToolbarLayout.h"

#include "shell/SettingsStore.h"

#include <QStringList>

namespace {
const QString kSection = QStringLiteral("Toolbars");
}

void CToolbarLayout::SetHidden(const QString& toolbar, const QList<int>& hidden)
{
    // An empty list removes the entry, so Save writes no line for that tool bar.
    if (hidden.isEmpty())
        m_hidden.remove(toolbar);
    else
        m_hidden.insert(toolbar, hidden);
}

QList<int> CToolbarLayout::Visible(const QList<int>& defaults, const QList<int>& hidden)
{
    QList<int> shown;
    bool separatorPending = false;
    for (const int id : defaults) {
        if (id == 0) {
            // Example: defaults 1,0,2,0,0,3 with 2 hidden give 1,0,3. A separator only marks a
            // gap, and one is written just before the next shown button, so leading, trailing and
            // repeated separators vanish.
            separatorPending = !shown.isEmpty();
            continue;
        }
        if (hidden.contains(id))
            continue;
        if (separatorPending)
            shown.append(0);
        separatorPending = false;
        shown.append(id);
    }
    return shown;
}

void CToolbarLayout::Load(const CSettingsStore& store, const QList<QString>& toolbars)
{
    m_hidden.clear();
    for (const QString& toolbar : toolbars) {
        QList<int> hidden;
        const QStringList parts = store.ReadString(kSection, toolbar).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            bool ok = false;
            const int id = part.trimmed().toInt(&ok);
            // Anything else in the entry was not written by this program: ignored.
            if (ok && id > 0)
                hidden.append(id);
        }
        SetHidden(toolbar, hidden);
    }
}

void CToolbarLayout::Save(CSettingsStore& store) const
{
    store.Remove(kSection);
    for (auto it = m_hidden.cbegin(); it != m_hidden.cend(); ++it) {
        QStringList ids;
        for (const int id : it.value())
            ids.append(QString::number(id));
        store.Write(kSection, it.key(), ids.join(QLatin1Char(',')));
    }
}
