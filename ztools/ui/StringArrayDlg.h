#pragma once

#include "ui/Dialog.h"

#include <QStringList>

class QListWidget;

// Lets the user pick one entry of a list, shown sorted; the entry that begins with the preset
// text is selected at the start.
class CZStringArrayDlg : public CZDialog
{
    Q_OBJECT
public:
    CZStringArrayDlg(const QStringList& list, const QString& selected, const QString& caption,
                     QWidget* parent = nullptr);

    // After OK the chosen entry (empty without one); otherwise the preset text.
    const QString& GetSelectedEntry() const { return m_selected; }
    QListWidget* List() const { return m_list; }

    void accept() override;

private:
    QString m_selected;
    QListWidget* m_list;
};
