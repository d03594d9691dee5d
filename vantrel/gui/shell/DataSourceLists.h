#pragma once

#include "ZDSN.h"

#include <QTabWidget>

class QListWidget;

// The user, system and file data sources as the DSN manager knows them, one list a page: the
// administrator edits them, the data source chooser picks one.
class CDataSourceLists : public QTabWidget
{
    Q_OBJECT
public:
    explicit CDataSourceLists(QWidget* parent = nullptr);

    QListWidget* GetList(int dsnType) const;
    // The data source selected on the page in front, or an invalid one.
    CZDSN GetSelected() const;
    int CurrentType() const { return currentIndex(); }
    // Asks the DSN manager anew.
    void Reload();

signals:
    void Activated();

private:
    QListWidget* m_lists[3];
};
