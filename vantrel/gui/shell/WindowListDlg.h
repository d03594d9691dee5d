#pragma once

#include <QDialog>
#include <QList>

#include <functional>

class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;

// "Fenster": the open script windows; activates, saves or closes the chosen ones and arranges
// the windows when they are not shown as tabs.
class CWindowListDlg : public QDialog
{
    Q_OBJECT
public:
    // save answers whether the window's script was saved.
    CWindowListDlg(QMdiArea* area, std::function<bool(QMdiSubWindow*)> save, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QList<QMdiSubWindow*> GetSelected() const;

    void OnActivate();
    void OnSave();
    void OnCloseWindows();

private:
    void Fill();
    void UpdateButtons();

    QMdiArea* m_area;
    std::function<bool(QMdiSubWindow*)> m_save;
    QList<QMdiSubWindow*> m_windows;
    QListWidget* m_list;
    QPushButton* m_activate;
    QPushButton* m_saveButton;
    QPushButton* m_close;
    QPushButton* m_cascade;
    QPushButton* m_tile;
};
