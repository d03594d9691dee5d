#pragma once

#include <QLabel>

// The text of a status pane: as wide as its nominal width or its text, whichever is more, while
// the bar has room; narrower only when the window itself is too narrow, so that neighbouring
// panes never overlap. A text that does not fit ends in "…" and shows whole in the tool tip.
class CZStatusLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CZStatusLabel(int nominalWidth = 0, QWidget* parent = nullptr);

    int GetNominalWidth() const { return m_nominal; }
    // How many characters the pane keeps however narrow the window (3 unless set): the pane that
    // names the data source must stay readable while the others give way.
    void SetMinimumCharacters(int characters);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nominal;
    int m_minimumCharacters = 3;
};
