#include "ui/StatusLabel.h"

CZStatusLabel::CZStatusLabel(int nominalWidth, QWidget* parent) : QLabel(parent), m_nominal(nominalWidth)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize CZStatusLabel::sizeHint() const
{
    const QSize text = QLabel::sizeHint();
    return {qMax(m_nominal, text.width()), text.height()};
}

QSize CZStatusLabel::minimumSizeHint() const
{
    // A few letters; the layout gives more whenever it can.
    return {qMin(sizeHint().width(), fontMetrics().averageCharWidth() * 3), QLabel::minimumSizeHint().height()};
}
