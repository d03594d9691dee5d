#pragma once

#include "ui/Dialog.h"

class QTreeWidget;
class QPushButton;

// "Makros": every macro with its current value; the user may pick one.
class CZMakroDlg : public CZDialog
{
    Q_OBJECT
public:
    explicit CZMakroDlg(QWidget* parent = nullptr);

    // Empty when no row was selected.
    const QString& GetSelectedKey() const { return m_key; }
    QTreeWidget* List() const { return m_list; }
    QPushButton* RefreshButton() const { return m_refresh; }

    void Refresh();
    void accept() override;

private:
    QTreeWidget* m_list;
    QPushButton* m_refresh;
    QString m_key;
};

namespace LE {
namespace MAKROS {
// Shows the macro list: 1 and the chosen key (empty without a selection) after OK, 0 after cancel.
int SelectMakro(QWidget* parent, QString& key);
}
}
