#pragma once

#include "ui/HelpProvider.h"

#include <QDialog>
#include <QList>
#include <QWidget>

class QTabWidget;

// One page of a property sheet.
class CZPropertyPage : public QWidget, public CZHelpProvider
{
    Q_OBJECT
public:
    explicit CZPropertyPage(const QString& caption, QWidget* parent = nullptr);

    virtual bool IsModified() const { return false; }
    // False keeps the sheet open: a modified page asks "Änderungen verwerfen?".
    virtual bool OnQueryCancel();
    // Called when the sheet closes with OK; false keeps it open.
    virtual bool OnApply() { return true; }
    QString GetHelpTitle() const override { return windowTitle(); }
};

// A modal dialog of pages on tabs that remembers which page was active.
class CZPropertySheet : public QDialog, public CZHelpProvider
{
    Q_OBJECT
public:
    CZPropertySheet(const QString& caption, QWidget* parent = nullptr, int selectPage = 0);

    // The sheet takes the page.
    void AddPage(CZPropertyPage* page);
    int GetPageCount() const;
    CZPropertyPage* GetPage(int index) const;
    int DoModal();
    int GetLastActiveIndex() const { return m_lastActive; }
    QTabWidget* Tabs() const { return m_tabs; }
    QString GetHelpTitle() const override { return windowTitle(); }

    void accept() override;
    void reject() override;
    void done(int result) override;

private:
    QTabWidget* m_tabs;
    int m_lastActive;
};
