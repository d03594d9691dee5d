#pragma once

#include "ui/Dialog.h"

class QSpinBox;

// "Gehe zu Zeile": asks for a line number between 1 and the number of lines of the text.
class CGotoLineDlg : public CZDialog
{
    Q_OBJECT
public:
    CGotoLineDlg(int current, int lines, QWidget* parent = nullptr);

    int GetLine() const;
    QSpinBox* GetLineBox() const { return m_line; }

private:
    QSpinBox* m_line;
};
