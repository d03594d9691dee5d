#pragma once

#include "config/PathName.h"

// The folder and file pickers of the desktop.
class CZQtPathPicker : public CZPathPicker
{
public:
    bool PickFolder(QObject* owner, const QString& title, QString& path) override;
    bool PickFile(QObject* owner, bool open, const QString& title, const QString& defaultExtension,
                  const QString& folder, QString& fileName, int flags, const QString& filter) override;

    // "a|*.x|b|*.y||" as Qt's file dialog wants it: "a (*.x);;b (*.y)". A description that already
    // names its patterns keeps them.
    static QStringList TranslateFilter(const QString& filter);
};
