#pragma once

#include <QDockWidget>
#include <QPointer>

class CZView;

// A docked pane that hears the update broadcast of the application.
class CZDockablePane : public QDockWidget
{
    Q_OBJECT
public:
    // Sent when the catalog selection changed.
    static constexpr qintptr HINT_SELECTION = 10010;

    CZDockablePane(const QString& title, QWidget* parent = nullptr);

    // True when the focus is in the pane itself or in its second window.
    bool IsActive() const;
    void SetSecondWindow(QWidget* window) { m_second = window; }

    virtual void OnUpdate(CZView* sender, qintptr hint, QObject* hintObject);
    // False: the pane does not decide about that command.
    virtual bool IsCommandAvailable(int id, bool& enabled) const;

protected:
    virtual void OnSelectionUpdate(CZView* sender, QObject* hintObject);
    virtual void OnOtherUpdate(CZView* sender, qintptr hint, QObject* hintObject);
    virtual void OnInitialUpdate() {}
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QWidget> m_second;
    bool m_initialised = false;
};
