#pragma once

#include "settings/OptionPages.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// One page of the options dialog: the header line with the page title, a property grid over the
// page's items (grouped, or in alphabetical order), the description of the current item below it,
// and "Alphabetisch sortieren". Every change goes into the live option group at once; values
// that differ from the start of the page are bold.
class COptionsBasePage : public QWidget
{
    Q_OBJECT
public:
    explicit COptionsBasePage(const COptionPage& page, QWidget* parent = nullptr);

    const COptionPage& Page() const { return m_page; }
    QTreeWidget* Tree() const { return m_tree; }
    QCheckBox* SortCheck() const { return m_sort; }
    QLabel* Description() const { return m_description; }

    // The grid row of the item, or null.
    QTreeWidgetItem* Item(int id) const;
    // The value as the grid shows it.
    QString ValueText(int id) const;
    // A value typed or chosen for the item goes into the live group, or is refused: with `error`
    // the reason is handed back, without it the user is told.
    bool SetValueText(int id, const QString& text, QString* error = nullptr);
    bool SetValue(int id, const QVariant& value);
    // The colour menu, the font dialog or the folder picker of the item.
    void Pick(int id);
    // Shows the live values again; with newStart they count as unchanged from here on.
    void Refresh(bool newStart);
    void SetAlphabetic(bool alphabetic);

signals:
    // The user changed a value.
    void changed();

private:
    const COptionItem* Find(int id) const;
    void Fill();
    void ShowValue(QTreeWidgetItem* row, const COptionItem& item);
    void ShowDescription(QTreeWidgetItem* row);
    void PickColour(const COptionItem& item);
    void PickFont(const COptionItem& item);
    void PickFolder(const COptionItem& item);

    COptionPage m_page;
    QHash<int, QString> m_start;
    QTreeWidget* m_tree;
    QLabel* m_description;
    QCheckBox* m_sort;
};
