/*
 * Draws the dialog header band and builds the base dialog around it. CDialogHeader reports a
 * height that fits its icon, title and wrapped description, and paintEvent uses the same geometry
 * as heightForWidth, so the measured text fits what is drawn. CZDialog stacks the optional header
 * over a body widget and runs OnClosing before either way of closing.
 */
#include "ui/Dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

CDialogHeader::CDialogHeader(QWidget* parent) : QWidget(parent)
{
    m_titleFont = font();
    m_titleFont.setBold(true);
    m_titleFont.setPixelSize(15);
    m_descriptionFont = font();
    m_descriptionFont.setPixelSize(13);
    // Minimum, not Fixed: a fixed height would cap the wrapped description at two lines.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CDialogHeader::SetHeaderData(const QIcon& icon, const QString& title, const QString& description)
{
    m_icon = icon;
    m_title = title;
    m_description = description;
    updateGeometry();
    update();
}

void CDialogHeader::SetTitle(const QString& title)
{
    m_title = title;
    update();
}

void CDialogHeader::SetDescription(const QString& description)
{
    m_description = description;
    updateGeometry();
    update();
}

int CDialogHeader::HeaderHeight() const
{
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize);
    // E.g. with a 32-pixel icon, an 18-pixel title font and 16-pixel description lines: byIcon is
    // 43 and byText is 1+10+18+32+2 = 63, so 63 beats the 60 minimum.
    const int byIcon = 1 + 2 * Margin + iconSize;
    // The description may hold two lines ("Zeit:", "Quelle:").
    const int byText = 1 + 2 * Margin + QFontMetrics(m_titleFont).height()
                       + 2 * QFontMetrics(m_descriptionFont).height() + 2;
    return std::max({MinimumHeight, byIcon, byText});
}

QSize CDialogHeader::sizeHint() const
{
    return QSize(300, HeaderHeight());
}

int CDialogHeader::heightForWidth(int width) const
{
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize);
    // Mirrors paintEvent's description rectangle: at width 300 with a 32-pixel icon, this gives
    // 300-1-5-47-10 = 237 pixels of text.
    const int textWidth = width - 1 - Margin - (TitleIndent + Margin + iconSize) - DescriptionIndent;
    if (textWidth <= 0 || m_description.isEmpty())
        return HeaderHeight();
    // The very tall rectangle lets the height grow with the wrapped lines instead of clipping
    // them.
    const QRect needed = QFontMetrics(m_descriptionFont)
                             .boundingRect(QRect(0, 0, textWidth, 1 << 20),
                                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                                           m_description);
    const int byText = 1 + 2 * Margin + QFontMetrics(m_titleFont).height() + needed.height() + 2;
    // Never below HeaderHeight, so a short description still keeps room for two lines.
    return std::max(HeaderHeight(), byText);
}

void CDialogHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize);
    if (!m_icon.isNull())
        m_icon.paint(&painter, QRect(Margin, Margin, iconSize, iconSize));
    // The icon's room is kept also without an icon, so headers line up.
    const int left = TitleIndent + Margin + iconSize;
    const int right = area.width() - 1 - Margin;
    painter.setPen(palette().color(QPalette::Text));
    painter.setFont(m_titleFont);
    const int titleHeight = QFontMetrics(m_titleFont).height();
    const QRect titleRect(left, Margin, right - left, titleHeight);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop,
                     QFontMetrics(m_titleFont).elidedText(m_title, Qt::ElideRight, titleRect.width()));
    painter.setFont(m_descriptionFont);
    const QRect descriptionRect(left + DescriptionIndent, Margin + titleHeight, right - left - DescriptionIndent,
                                area.height() - titleHeight - 2 * Margin);
    painter.drawText(descriptionRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                     m_description);
}

CZDialog::CZDialog(QWidget* parent) : QDialog(parent)
{
    Build();
}

CZDialog::CZDialog(const QIcon& icon, const QString& title, const QString& description, QWidget* parent)
    : QDialog(parent), m_header(new CDialogHeader(this))
{
    m_header->SetHeaderData(icon, title, description);
    Build();
}

void CZDialog::Build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_header)
        layout->addWidget(m_header);
    m_body = new QWidget(this);
    // Stretch 1 gives all extra height to the body, while the header keeps its own.
    layout->addWidget(m_body, 1);
}

void CZDialog::SetHeader(QLabel* label, const QString& text) const
{
    if (!label)
        return;
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // A null string leaves the text as it is, while an empty one clears it.
    if (!text.isNull())
        label->setText(text);
}

QString CZDialog::GetHelpTitle() const
{
    return windowTitle();
}

void CZDialog::accept()
{
    // OnClosing runs before the base class hides the dialog.
    OnClosing();
    QDialog::accept();
}

void CZDialog::reject()
{
    // Escape ends here too, because QDialog handles it by calling reject.
    OnClosing();
    QDialog::reject();
}

void CZDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        CallHelpProvider(this);
        // F1 is consumed here and never reaches the base handler.
        return;
    }
    QDialog::keyPressEvent(event);
}
