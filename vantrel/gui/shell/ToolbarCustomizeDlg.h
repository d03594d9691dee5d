#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class QListWidget;
class QListWidgetItem;

// "Anpassen": which tool bars are shown and which of their buttons.
class CToolbarCustomizeDlg : public QDialog
{
    Q_OBJECT
public:
    struct Bar
    {
        QString objectName;
        QString title;
        bool visible = true;
        // Command ids of the bar's buttons in their order, without separators.
        QList<int> buttons;
        QList<int> hidden;
    };
    struct Button
    {
        QString text;
        QIcon icon;
    };
    using ButtonInfo = std::function<Button(int command)>;

    CToolbarCustomizeDlg(const QList<Bar>& bars, const ButtonInfo& info, QWidget* parent = nullptr);

    // The bars as the user left them.
    const QList<Bar>& GetBars() const { return m_bars; }
    QListWidget* BarList() const { return m_barList; }
    QListWidget* ButtonList() const { return m_buttonList; }
    // Shows every button of the selected bar again.
    void OnReset();

private:
    void ShowButtons(int bar);
    void OnBarChanged(QListWidgetItem* item);
    void OnButtonChanged(QListWidgetItem* item);

    QList<Bar> m_bars;
    ButtonInfo m_info;
    QListWidget* m_barList;
    QListWidget* m_buttonList;
    bool m_filling = false;
};
