#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QStatusBar>

class QFrame;
class QLabel;

// A status bar of fixed panes, each with an optional icon and background.
class CZStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit CZStatusBar(QWidget* parent = nullptr);

    // width 0: as wide as its content; stretch: takes the rest.
    int AddPane(int width, bool stretch);
    int GetPaneCount() const { return int(m_panes.size()); }
    // The index of the new icon; -1 for a null icon.
    int AddIcon(const QIcon& icon);
    // An icon index outside the list removes the icon; an invalid colour is the default background.
    int SetAt(int pane, const QString& text, int iconIndex = -1, const QColor& background = QColor());
    QString GetPaneText(int pane) const;
    // -1 when the pane shows no icon.
    int GetPaneIcon(int pane) const;
    // The pane's frame, for a pane that shows something else (a progress bar).
    QFrame* GetPaneWidget(int pane) const;
    bool HasPaneIcon(int pane) const;
    void SetPaneTip(int pane, const QString& tip);

signals:
    void paneDoubleClicked(int pane);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pane {
        QFrame* frame;
        QLabel* icon;
        QLabel* text;
        int iconIndex;
    };
    QList<Pane> m_panes;
    QList<QIcon> m_icons;
};
