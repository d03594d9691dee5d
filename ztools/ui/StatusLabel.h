#pragma once

#include <QLabel>

// The text of a status pane: as wide as its nominal width or its text, whichever is more, while
// the bar has room; narrower (cutting the text) only when the window itself is too narrow, so
// that neighbouring panes never overlap.
class CZStatusLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CZStatusLabel(int nominalWidth = 0, QWidget* parent = nullptr);

    int GetNominalWidth() const { return m_nominal; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_nominal;
};
