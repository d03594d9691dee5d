#pragma once

#include <QHash>
#include <QList>
#include <QString>

class CSettingsStore;

// Which buttons of the main window's tool bars the user has hidden. The tool bars themselves
// (shown or not, where they dock) are kept with the window's layout.
class CToolbarLayout
{
public:
    QList<int> GetHidden(const QString& toolbar) const { return m_hidden.value(toolbar); }
    void SetHidden(const QString& toolbar, const QList<int>& hidden);

    // The default buttons (0: separator) without the hidden ones; a separator stays only between
    // two shown buttons.
    static QList<int> Visible(const QList<int>& defaults, const QList<int>& hidden);

    // Section "Toolbars": one entry per tool bar with hidden buttons, "id,id,...".
    void Load(const CSettingsStore& store, const QList<QString>& toolbars);
    void Save(CSettingsStore& store) const;

private:
    QHash<QString, QList<int>> m_hidden;
};
