#pragma once

#include "ui/Dialog.h"

// "Info über Vantrel": the product line, the program's version and build date, the versions of
// the libraries it is built on, a link to the home page and a word asking for feedback.
class CAboutDlg : public CZDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(const QString& homepage, QWidget* parent = nullptr);

    // What the dialog says about the program, as plain lines (also what "Kopieren" copies).
    static QString VersionText();
};
