/*
 * A two-column tree of grouped name/value rows above a label that shows the current row's name and
 * description. Each row keeps its description in a custom item role. User edits of the value
 * column are reported through propertyChanged, while m_setting silences changes the code makes
 * itself. AdjustLayout places both children by hand inside a one-pixel border.
 */
#include "ui/PropertyGridCtrl.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>

namespace {
// Item data role holding a row's description, separate from the display text.
constexpr int kDescriptionRole = Qt::UserRole + 1;
// Margin left around the children for the one-pixel rectangle that OnDrawBorder paints.
constexpr int kBorder = 1;
}

CZMFCPropertyGridCtrl::CZMFCPropertyGridCtrl(QWidget* parent)
    : QWidget(parent), m_tree(new QTreeWidget(this)), m_description(new QLabel(this))
{
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({QStringLiteral("Eigenschaft"), QStringLiteral("Wert")});
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setAlternatingRowColors(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::SelectedClicked);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_tree->header()->setStretchLastSection(true);
    m_description->setWordWrap(true);
    m_description->setTextFormat(Qt::RichText);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setMargin(4);
    m_description->setFrameShape(QFrame::StyledPanel);
    m_description->setAutoFillBackground(true);
    m_description->setBackgroundRole(QPalette::Window);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { ShowDescription(current); });
    // Only edits of column 1 are reported. Changes made while m_setting is true, such as creating
    // a row or SetValue, are not.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!m_setting && column == 1)
            emit propertyChanged(item, item->text(1));
    });
    AdjustLayout();
}

CZMFCPropertyGridCtrl::~CZMFCPropertyGridCtrl() = default;

QTreeWidgetItem* CZMFCPropertyGridCtrl::AddGroup(const QString& name)
{
    m_setting = true;
    auto* group = new QTreeWidgetItem(m_tree, {name});
    // The group name spans both columns. Groups cannot be edited because ItemIsEditable is left
    // out of their flags.
    group->setFirstColumnSpanned(true);
    QFont bold = group->font(0);
    bold.setBold(true);
    group->setFont(0, bold);
    group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    group->setExpanded(true);
    m_setting = false;
    return group;
}

QTreeWidgetItem* CZMFCPropertyGridCtrl::AddProperty(QTreeWidgetItem* group, const QString& name, const QString& value,
                                                    const QString& description, bool editable)
{
    m_setting = true;
    // A null group puts the row at the top level, where FindProperty finds it with an empty group
    // name.
    auto* item = group ? new QTreeWidgetItem(group, {name, value}) : new QTreeWidgetItem(m_tree, {name, value});
    item->setData(0, kDescriptionRole, description);
    // A narrow pane cuts long names and values; the tool tip always has them whole.
    item->setToolTip(0, name);
    item->setToolTip(1, value);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    m_setting = false;
    return item;
}

void CZMFCPropertyGridCtrl::RemoveAll()
{
    m_tree->clear();
    ShowDescription(nullptr);
}

void CZMFCPropertyGridCtrl::FitNameColumn()
{
    m_tree->resizeColumnToContents(0);
    // Example: a 300-pixel viewport caps the name column at 200 pixels, which leaves at least a
    // third for values. A zero width skips the cap.
    const int room = m_tree->viewport()->width() * 2 / 3;
    if (room > 0 && m_tree->columnWidth(0) > room)
        m_tree->setColumnWidth(0, room);
}

QTreeWidgetItem* CZMFCPropertyGridCtrl::FindProperty(const QString& group, const QString& name) const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = m_tree->topLevelItem(i);
        // Top-level rows without children count as ungrouped properties. An empty group whose name
        // matches is returned as well.
        if (group.isEmpty()) {
            if (top->childCount() == 0 && top->text(0) == name)
                return top;
            continue;
        }
        // Groups with the same name are all searched; the first match in tree order wins.
        if (top->text(0) != group)
            continue;
        for (int j = 0; j < top->childCount(); ++j) {
            if (top->child(j)->text(0) == name)
                return top->child(j);
        }
    }
    return nullptr;
}

QString CZMFCPropertyGridCtrl::GetValue(const QTreeWidgetItem* property)
{
    return property ? property->text(1) : QString();
}

void CZMFCPropertyGridCtrl::SetValue(QTreeWidgetItem* property, const QString& value)
{
    if (!property)
        return;
    m_setting = true;
    property->setText(1, value);
    property->setToolTip(1, value);
    m_setting = false;
}

void CZMFCPropertyGridCtrl::EnableDescriptionArea(bool enable)
{
    m_descriptionArea = enable;
    AdjustLayout();
}

QString CZMFCPropertyGridCtrl::GetDescriptionText() const
{
    return m_description->text();
}

void CZMFCPropertyGridCtrl::ShowDescription(const QTreeWidgetItem* item)
{
    if (!item) {
        m_description->clear();
        return;
    }
    // The texts come from catalogs and drivers: shown as text, never as markup.
    const QString description = item->data(0, kDescriptionRole).toString();
    // The only markup in the label is the bold name and the line break added here.
    m_description->setText(QStringLiteral("<b>%1</b><br>%2")
                               .arg(item->text(0).toHtmlEscaped(), description.toHtmlEscaped()));
}

void CZMFCPropertyGridCtrl::AdjustLayout()
{
    // Example: a 200×300 widget gives a 198×298 client area. With the description area on, the
    // tree gets 198×198 and the label gets the lower 100 rows.
    const QRect client = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    // Clamped to the client height so that a very small widget never gives the tree a negative
    // height.
    const int description = std::min(GetDescriptionHeight(), std::max(0, client.height()));
    m_tree->setGeometry(client.left(), client.top(), client.width(), client.height() - description);
    m_description->setVisible(description > 0);
    m_description->setGeometry(client.left(), client.bottom() + 1 - description, client.width(), description);
}

void CZMFCPropertyGridCtrl::OnDrawBorder(QPainter& painter)
{
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CZMFCPropertyGridCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    AdjustLayout();
}

void CZMFCPropertyGridCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    OnDrawBorder(painter);
}
