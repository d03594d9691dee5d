#pragma once

#include "settings/OptionsSession.h"

#include <QDialog>
#include <QList>

class COptionsBasePage;
class COptionsManager;
class QListWidget;
class QPushButton;
class QStackedWidget;

// The options dialog: a list of the seven pages on the left, the page on the right. Changes take
// effect at once; OK and "Übernehmen" save the groups of the pages that were shown in one write,
// "Abbrechen" brings back every value as it was.
class COptionsDlg : public QDialog
{
    Q_OBJECT
public:
    COptionsDlg(const QString& caption, QWidget* parent, int firstPage, COptionsManager& manager);

    // The dialog "Options" for the main frame's command; QDialog::Accepted after OK.
    static int Run(QWidget* parent, COptionsManager& manager, int firstPage = 0);

    int GetPageCount() const { return int(m_pages.size()); }
    COptionsBasePage* GetPage(int index) const { return m_pages.value(index); }
    void SetActivePage(int index);
    int GetActiveIndex() const;
    QListWidget* Navigation() const { return m_navigation; }
    QPushButton* ApplyButton() const { return m_apply; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Apply();

    COptionsSession m_session;
    QListWidget* m_navigation;
    QStackedWidget* m_stack;
    QList<COptionsBasePage*> m_pages;
    QPushButton* m_apply;
};
