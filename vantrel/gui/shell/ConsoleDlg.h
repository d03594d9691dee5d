#pragma once

#include "ui/Dialog.h"

class CConsoleBar;
class QPlainTextEdit;
class QToolButton;

// "Vantrel - Meldungen": one message of the console with previous and next.
class CConsoleDlg : public CZDialog
{
    Q_OBJECT
public:
    explicit CConsoleDlg(CConsoleBar& console);

    // Shows the row at the console's selection mark (row 0 when there is none).
    void LoadRow();
    void Previous();
    void Next();

    QToolButton* PreviousButton() const { return m_previous; }
    QToolButton* NextButton() const { return m_next; }
    QPlainTextEdit* Text() const { return m_text; }
    int GetShownRow() const { return m_row; }

private:
    CConsoleBar& m_console;
    QToolButton* m_previous;
    QToolButton* m_next;
    QPlainTextEdit* m_text;
    int m_row = -1;
};
