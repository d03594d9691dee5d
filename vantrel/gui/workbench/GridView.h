#pragma once

#include <QList>
#include <QMetaObject>
#include <QTableView>

#include <climits>

// The table view of a result grid. While a result streams in, rows are only ever appended at the
// end; once the rows on screen fill the view, new ones land below it, and the view then only
// updates its scroll bar and row header instead of painting all visible cells again.
class CGridView : public QTableView
{
    Q_OBJECT
public:
    explicit CGridView(QWidget* parent = nullptr);

    void doItemsLayout() override;
    void reset() override;
    void setModel(QAbstractItemModel* model) override;

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    // Since the last layout: the first row appended at the end, and whether anything else changed.
    int m_firstAppended = INT_MAX;
    bool m_changed = true;
    QList<QMetaObject::Connection> m_connections;
};
