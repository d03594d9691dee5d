#pragma once

#include <QWidget>

class QLabel;
class QPainter;
class QTreeWidget;
class QTreeWidgetItem;

// Name/value rows in groups with a description area under them that shows the name and the
// description of the current row. The layout and border hooks are public so owners that embed
// the grid in panes of their own can drive them.
class CZMFCPropertyGridCtrl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DescriptionHeight = 100;

    explicit CZMFCPropertyGridCtrl(QWidget* parent = nullptr);
    ~CZMFCPropertyGridCtrl() override;

    QTreeWidgetItem* AddGroup(const QString& name);
    // A row of the group (or at the top without one); an editable value can be changed in place.
    QTreeWidgetItem* AddProperty(QTreeWidgetItem* group, const QString& name, const QString& value,
                                 const QString& description = QString(), bool editable = false);
    void RemoveAll();
    // Widens the name column to its longest name, as far as the value keeps some room.
    void FitNameColumn();
    // The row of that name in that group (an empty group name: at the top), or null.
    QTreeWidgetItem* FindProperty(const QString& group, const QString& name) const;
    static QString GetValue(const QTreeWidgetItem* property);
    // Sets the value without telling propertyChanged.
    void SetValue(QTreeWidgetItem* property, const QString& value);

    void EnableDescriptionArea(bool enable);
    bool IsDescriptionArea() const { return m_descriptionArea; }
    // The height the description area takes, 0 when it is off.
    int GetDescriptionHeight() const { return m_descriptionArea ? DescriptionHeight : 0; }
    // What the description area shows now.
    QString GetDescriptionText() const;

    QTreeWidget* GetTree() const { return m_tree; }

    // Places the rows and the description area in the client rectangle.
    virtual void AdjustLayout();
    // The one-pixel frame around the grid.
    virtual void OnDrawBorder(QPainter& painter);

signals:
    void propertyChanged(QTreeWidgetItem* property, const QString& value);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowDescription(const QTreeWidgetItem* item);

    QTreeWidget* m_tree;
    QLabel* m_description;
    bool m_descriptionArea = true;
    bool m_setting = false;
};
