/*
 * Builds one options page as a two-column tree of option labels and values, with in-place editors
 * from a delegate and pickers for colours, fonts and folders. Each option row carries its option
 * id in column 0 under kIdRole. The delegate, the pickers and the public setters all go from that
 * id through Find to the option item, then write with SetValue, which redraws the row and emits
 * changed. Refresh(true) records each value's text in m_start, and ShowValue makes a value bold
 * while its text differs from that record. Fill rebuilds the whole tree, grouped under bold
 * captions or flat and sorted, and keeps the current row by id.
 */
#include "settings/OptionsBasePage.h"

#include "config/PathName.h"
#include "engine/Report.h"
#include "engine/UserInterface.h"
#include "settings/FontDescription.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column 0 of each option row holds the option id under this role. Caption rows carry none, so
// their id reads as 0, which Item treats as no row.
constexpr int kIdRole = Qt::UserRole + 1;

// Shows text as a warning through the current user interface; refused values and their reasons end
// up here.
void Tell(const QString& text)
{
    CZUserInterface::Current().Message(text, CZReport::KindWarning);
}

// Unpacks a stored colour with red in the lowest byte, green in the next and blue in the third.
// For example, 0x336699 gives red 0x99, green 0x66 and blue 0x33; higher bits are ignored.
QColor ToColor(uint rgb)
{
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// Builds the font for the font dialog from a stored description. A zero height keeps the family's
// default size, and a negative height is used as its absolute pixel size (-12 gives 12 pixels).
// The weight is clamped to 1..1000, the range Qt's font weights take.
QFont ToFont(const CFontDescription& description)
{
    QFont font(description.faceName);
    if (description.height != 0)
        font.setPixelSize(qAbs(description.height));
    font.setWeight(QFont::Weight(std::clamp(description.weight, 1, 1000)));
    font.setItalic(description.italic != 0);
    font.setUnderline(description.underline != 0);
    font.setStrikeOut(description.strikeOut != 0);
    return font;
}

// The 14-field text of a font chosen in the dialog; the fields without a Qt counterpart stay.
QString ToDescription(const QFont& font, CFontDescription description)
{
    // Stores the size in pixels as a negative height, converting points at 96 pixels per inch when
    // the font has no pixel size. For example, 9 points give qRound(12.0) = 12 and a height of
    // -12, which ToFont turns back into 12 pixels.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 96.0 / 72.0);
    description.height = -pixels;
    description.weight = font.weight();
    description.italic = font.italic() ? 1 : 0;
    description.underline = font.underline() ? 1 : 0;
    description.strikeOut = font.strikeOut() ? 1 : 0;
    description.faceName = font.family();
    return description.ToString();
}

// A folder's text with a button for the folder picker.
class FolderEditor : public QWidget
{
public:
    // The line edit takes the focus for the whole widget. The button runs the path picker from the
    // current text and writes the folder back into the edit only when the picker reports success.
    // The option itself changes only when the delegate commits the editor.
    FolderEditor(const QString& title, QWidget* parent) : QWidget(parent), edit(new QLineEdit(this))
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* browse = new QToolButton(this);
        browse->setText(QStringLiteral("..."));
        browse->setAccessibleName(QStringLiteral("Verzeichnis wählen"));
        edit->setAccessibleName(title);
        layout->addWidget(edit, 1);
        layout->addWidget(browse);
        setFocusProxy(edit);
        connect(browse, &QToolButton::clicked, this, [this, title] {
            QString path = edit->text();
            if (CZPathPicker* picker = GetPathPicker(); picker && picker->PickFolder(this, title, path))
                edit->setText(path);
        });
    }
    // Public so the delegate can fill and read the text; owned by this widget.
    QLineEdit* edit;
};

// Editors in place: a choice list for flags and choices, a text for numbers and folders. Colours
// and fonts have their own pickers.
class OptionsDelegate : public QStyledItemDelegate
{
public:
    // find maps an option id to its item, so the delegate reaches the page's option data by id
    // alone; the page is the delegate's Qt parent.
    OptionsDelegate(COptionsBasePage& page, const std::function<const COptionItem*(int)>& find)
        : QStyledItemDelegate(&page), m_page(page), m_find(find)
    {
    }

    // Only the value column gets an editor, and only for rows whose id resolves to an option, so
    // caption rows and labels are never edited in place. Colours and fonts return null here; the
    // page opens their pickers from itemActivated instead.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const COptionItem* item = index.column() == 1 ? Item(index) : nullptr;
        if (!item)
            return nullptr;
        switch (item->kind) {
        case COptionItem::Flag:
        case COptionItem::Choice: {
            auto* combo = new QComboBox(parent);
            combo->setAccessibleName(item->label);
            combo->addItems(item->kind == COptionItem::Flag ? QStringList{OptionValues::Yes(), OptionValues::No()}
                                                            : item->choices);
            // A choice takes effect when it is made, not when the editor loses the focus.
            connect(combo, &QComboBox::activated, combo, [this, combo] {
                // createEditor is const while the signals are not, so the commit and close go
                // through a non-const pointer to this same delegate.
                auto* self = const_cast<OptionsDelegate*>(this);
                emit self->commitData(combo);
                emit self->closeEditor(combo);
            });
            return combo;
        }
        case COptionItem::Number: {
            auto* edit = new QLineEdit(parent);
            edit->setAccessibleName(item->label);
            return edit;
        }
        case COptionItem::Folder:
            return new FolderEditor(item->label, parent);
        case COptionItem::Colour:
        case COptionItem::Font:
            return nullptr;
        }
        return nullptr;
    }

    // Seeds the editor from the text shown in the value column, so a combo box selects the entry
    // with that text. FolderEditor declares no Q_OBJECT, so it is recognised with dynamic_cast
    // rather than qobject_cast.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data().toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentText(text);
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(text);
        else if (auto* folder = dynamic_cast<FolderEditor*>(editor))
            folder->edit->setText(text);
    }

    // Reads the text from whichever editor kind was made and sends it through SetValueText. That
    // call parses the text and either stores it or leaves the row showing the live value again.
    // Passing the error pointer keeps SetValueText from telling the user itself.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const COptionItem* item = Item(index);
        if (!item)
            return;
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            text = combo->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            text = edit->text();
        else if (auto* folder = dynamic_cast<FolderEditor*>(editor))
            text = folder->edit->text();
        // The timer's lambda captures error by value, because this function has returned before
        // the message is shown.
        QString error;
        // The editor is closing: the message waits until it is gone.
        if (!m_page.SetValueText(item->id, text, &error))
            QTimer::singleShot(0, &m_page, [error] { Tell(error); });
    }

private:
    // The edited index lies in the value column, so the id is read from column 0 of the same row.
    const COptionItem* Item(const QModelIndex& index) const
    {
        return m_find(index.siblingAtColumn(0).data(kIdRole).toInt());
    }

    // The page is the delegate's parent, so it outlives this reference.
    COptionsBasePage& m_page;
    std::function<const COptionItem*(int)> m_find;
};

}

// The page description is copied into m_page, so Find hands out pointers into this widget's own
// copy. The title is trimmed for the object and accessible names, while the header label shows it
// as given. Refresh(true) at the end records the starting texts and fills the tree, so no value
// starts bold.
COptionsBasePage::COptionsBasePage(const COptionPage& page, QWidget* parent)
    : QWidget(parent), m_page(page), m_tree(new QTreeWidget(this)), m_description(new QLabel(this)),
      m_sort(new QCheckBox(QStringLiteral("&Alphabetisch sortieren"), this))
{
    const QString title = page.title.trimmed();
    setObjectName(title);
    setAccessibleName(title);
    auto* header = new QLabel(page.title, this);
    header->setObjectName(QStringLiteral("header"));
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setFrameShape(QFrame::StyledPanel);
    header->setMargin(4);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Mid);

    m_tree->setColumnCount(2);
    m_tree->setHeaderHidden(true);
    m_tree->setAccessibleName(title);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::EditKeyPressed);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_tree->header()->setStretchLastSection(true);
    m_tree->setItemDelegate(new OptionsDelegate(*this, [this](int id) { return Find(id); }));

    m_description->setObjectName(QStringLiteral("description"));
    m_description->setWordWrap(true);
    m_description->setTextFormat(Qt::RichText);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setFrameShape(QFrame::StyledPanel);
    m_description->setMargin(4);
    m_description->setMinimumHeight(70);
    m_description->setAccessibleName(QStringLiteral("Beschreibung"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_description);
    layout->addWidget(m_sort);

    connect(m_sort, &QCheckBox::toggled, this, [this](bool on) { SetAlphabetic(on); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) { ShowDescription(row); });
    // Activating a colour or font row opens its picker, since the delegate gives those kinds no
    // in-place editor; other kinds are left to the edit triggers.
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) {
        const COptionItem* item = row ? Find(row->data(0, kIdRole).toInt()) : nullptr;
        if (item && (item->kind == COptionItem::Colour || item->kind == COptionItem::Font))
            Pick(item->id);
    });
    Refresh(true);
}

// Searches every group's items in order and returns the first with that id, or null when none
// matches. The result points into m_page and stays valid while m_page is unchanged.
const COptionItem* COptionsBasePage::Find(int id) const
{
    for (const COptionItemGroup& group : m_page.groups) {
        for (const COptionItem& item : group.items) {
            if (item.id == id)
                return &item;
        }
    }
    return nullptr;
}

// Clears and rebuilds every row, then restores the current row by its id, or picks the first
// top-level row when that id is gone or there was none. In alphabetical mode all items of all
// groups become top-level rows without captions. Otherwise each group gets a bold, expanded
// caption row that spans both columns and cannot be edited.
void COptionsBasePage::Fill()
{
    // Read before clear(), which deletes the rows; 0 when there is no current row or it is a
    // caption.
    const int current = m_tree->currentItem() ? m_tree->currentItem()->data(0, kIdRole).toInt() : 0;
    m_tree->clear();
    auto addRow = [this](QTreeWidgetItem* parent, const COptionItem& item) {
        auto* row = parent ? new QTreeWidgetItem(parent, {item.label}) : new QTreeWidgetItem(m_tree, {item.label});
        row->setData(0, kIdRole, item.id);
        // Long labels lose their end when the name column is capped: the tool tip keeps them whole.
        row->setToolTip(0, item.label);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        ShowValue(row, item);
    };
    if (m_sort->isChecked()) {
        QList<const COptionItem*> items;
        for (const COptionItemGroup& group : m_page.groups) {
            for (const COptionItem& item : group.items)
                items.append(&item);
        }
        // stable_sort keeps items with equal labels in their group order; labels compare by the
        // user's locale.
        std::stable_sort(items.begin(), items.end(), [](const COptionItem* a, const COptionItem* b) {
            return a->label.localeAwareCompare(b->label) < 0;
        });
        for (const COptionItem* item : std::as_const(items))
            addRow(nullptr, *item);
    } else {
        for (const COptionItemGroup& group : m_page.groups) {
            auto* caption = new QTreeWidgetItem(m_tree, {group.caption});
            caption->setFirstColumnSpanned(true);
            QFont bold = caption->font(0);
            bold.setBold(true);
            caption->setFont(0, bold);
            caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            for (const COptionItem& item : group.items)
                addRow(caption, item);
            caption->setExpanded(true);
        }
    }
    QTreeWidgetItem* again = Item(current);
    m_tree->setCurrentItem(again ? again : m_tree->topLevelItem(0));
    // The longest label in full, but the values keep room.
    m_tree->resizeColumnToContents(0);
    // The label column gets its content width plus 12 pixels, capped at 360: content of 200 gives
    // 212, and content of 400 gives 360.
    m_tree->setColumnWidth(0, std::min(m_tree->columnWidth(0) + 12, 360));
}

// Walks every row, captions and children alike, and returns the first whose column 0 holds the id.
// Id 0 is never looked up, since caption rows read as 0.
QTreeWidgetItem* COptionsBasePage::Item(int id) const
{
    if (id == 0)
        return nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, kIdRole).toInt() == id)
            return *it;
    }
    return nullptr;
}

// An empty string when the id has no row.
QString COptionsBasePage::ValueText(int id) const
{
    const QTreeWidgetItem* row = Item(id);
    return row ? row->text(1) : QString();
}

// Formats the live value with OptionValues::Text and marks it bold when that text differs from the
// one recorded at the last Refresh(true). Colour rows also get a 14-pixel swatch of the live
// colour with an outline.
void COptionsBasePage::ShowValue(QTreeWidgetItem* row, const COptionItem& item)
{
    const QString text = OptionValues::Text(item, item.get());
    row->setText(1, text);
    QFont font = row->font(1);
    font.setBold(text != m_start.value(item.id));
    row->setFont(1, font);
    if (item.kind == COptionItem::Colour) {
        QPixmap swatch(14, 14);
        swatch.fill(ToColor(item.get().toUInt()));
        // The rectangle ends at 13 because the default pen draws one pixel past the given width
        // and height, which keeps the outline inside the 14-by-14 swatch.
        QPainter(&swatch).drawRect(0, 0, 13, 13);
        row->setIcon(1, QIcon(swatch));
    }
}

// A null row clears the text, and a caption row shows its own caption with no description. Both
// parts are HTML-escaped because the label renders rich text, so a label such as a < b shows as
// typed.
void COptionsBasePage::ShowDescription(QTreeWidgetItem* row)
{
    const COptionItem* item = row ? Find(row->data(0, kIdRole).toInt()) : nullptr;
    if (!row) {
        m_description->clear();
        return;
    }
    const QString name = item ? item->label : row->text(0);
    const QString description = item ? item->description : QString();
    m_description->setText(
        QStringLiteral("<b>%1</b><br>%2").arg(name.toHtmlEscaped(), description.toHtmlEscaped()));
}

// On a parse failure the option is left unchanged and the reason goes back through error, or to
// the user when error is null. The row is then redrawn from the live value so the refused text
// does not stay on screen. A parsed value goes on to SetValue.
bool COptionsBasePage::SetValueText(int id, const QString& text, QString* error)
{
    const COptionItem* item = Find(id);
    if (!item)
        return false;
    QVariant value;
    QString reason;
    if (!OptionValues::Parse(*item, text, value, reason)) {
        if (error)
            *error = reason;
        else
            Tell(reason);
        if (QTreeWidgetItem* row = Item(id))
            ShowValue(row, *item);
        return false;
    }
    return SetValue(id, value);
}

// Writes the value into the live option through the item's setter, redraws its row and emits
// changed after every successful write, even when the value equals the old one. Returns false only
// for an unknown id.
bool COptionsBasePage::SetValue(int id, const QVariant& value)
{
    const COptionItem* item = Find(id);
    if (!item)
        return false;
    item->set(value);
    if (QTreeWidgetItem* row = Item(id))
        ShowValue(row, *item);
    emit changed();
    return true;
}

// With newStart, the present text of every value becomes the new baseline for bold marks,
// replacing the old one. Without it, the baseline stays and only the rows are rebuilt from the
// live values.
void COptionsBasePage::Refresh(bool newStart)
{
    if (newStart) {
        m_start.clear();
        for (const COptionItemGroup& group : m_page.groups) {
            for (const COptionItem& item : group.items)
                m_start.insert(item.id, OptionValues::Text(item, item.get()));
        }
    }
    Fill();
}

// Fill runs exactly once either way: directly when the box already matches, or through the toggled
// handler after setChecked changes it.
void COptionsBasePage::SetAlphabetic(bool alphabetic)
{
    if (m_sort->isChecked() != alphabetic)
        m_sort->setChecked(alphabetic); // comes back here through toggled
    else
        Fill();
}

// Colours, fonts and folders open their pickers. Any other kind opens the in-place editor on its
// value cell, and an id with no row does nothing.
void COptionsBasePage::Pick(int id)
{
    const COptionItem* item = Find(id);
    if (!item)
        return;
    switch (item->kind) {
    case COptionItem::Colour:
        PickColour(*item);
        break;
    case COptionItem::Font:
        PickFont(*item);
        break;
    case COptionItem::Folder:
        PickFolder(*item);
        break;
    default:
        if (QTreeWidgetItem* row = Item(id))
            m_tree->editItem(row, 1);
        break;
    }
}

// Shows a menu below the item's row, or at the page's top-left corner when the row is not in the
// tree. "Default" stores OptionValues::Rgb(255, 255, 255). "Weitere..." opens the colour dialog at
// the live colour and stores a choice only when the dialog returns a valid colour, so a cancelled
// dialog or a dismissed menu changes nothing.
void COptionsBasePage::PickColour(const COptionItem& item)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("colourMenu"));
    QAction* automatic = menu.addAction(QStringLiteral("Default"));
    menu.addSeparator();
    QAction* more = menu.addAction(QStringLiteral("Weitere..."));
    QTreeWidgetItem* row = Item(item.id);
    const QPoint where = row ? m_tree->viewport()->mapToGlobal(m_tree->visualItemRect(row).bottomLeft())
                             : mapToGlobal(QPoint());
    QAction* chosen = menu.exec(where);
    if (chosen == automatic) {
        SetValue(item.id, OptionValues::Rgb(255, 255, 255));
    } else if (chosen == more) {
        const QColor colour = QColorDialog::getColor(ToColor(item.get().toUInt()), this, item.label);
        if (colour.isValid())
            SetValue(item.id, OptionValues::Rgb(colour.red(), colour.green(), colour.blue()));
    }
}

// Parses the stored description and opens the font dialog on the font it gives. After OK, the new
// text goes through SetValueText, so it passes the same parsing as typed text. Fields the dialog
// cannot express are carried over from the parsed description.
void COptionsBasePage::PickFont(const COptionItem& item)
{
    CFontDescription current;
    current.FromString(item.get().toString());
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, ToFont(current), this, item.label);
    if (ok)
        SetValueText(item.id, ToDescription(font, current));
}

// Starts the picker at the stored folder and writes the result through SetValueText only when a
// picker exists and reports a choice.
void COptionsBasePage::PickFolder(const COptionItem& item)
{
    QString path = item.get().toString();
    if (CZPathPicker* picker = GetPathPicker(); picker && picker->PickFolder(this, item.label, path))
        SetValueText(item.id, path);
}
