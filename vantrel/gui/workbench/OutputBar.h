#pragma once

#include "workbench/OutputPane.h"

#include "ui/DockablePane.h"

class QPlainTextEdit;

// The output pane "Ausgabe" of a script window: light grey fixed-width text on black, one line
// per report. An error brings it to the front when the window asks for that.
class COutputBar : public CZDockablePane, public COutputPane
{
    Q_OBJECT
public:
    explicit COutputBar(QWidget* parent = nullptr);
    ~COutputBar() override;

    void Clear() override;
    QPlainTextEdit* GetEdit() const { return m_edit; }
    // The console option "AutoShowLocal".
    void SetAutoShow(bool on) { m_autoShow = on; }

protected:
    void OnLineAdded(const QString& line, const CZReport& report) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QPlainTextEdit* m_edit;
    bool m_autoShow = true;
};
