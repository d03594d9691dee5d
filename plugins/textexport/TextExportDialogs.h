#pragma once

#include "TextExportPP.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// The settings page "Text Export": shows one settings set and takes the controls back on Apply.
class CTextExportPage : public QWidget
{
public:
    explicit CTextExportPage(CTextExportPP& settings, QWidget* parent = nullptr);

    // Control values into the settings.
    void Apply();

private:
    CTextExportPP& m_settings;
    QCheckBox* m_enabled;
    QLineEdit* m_fileName;
    QRadioButton* m_tab;
    QRadioButton* m_other;
    QLineEdit* m_separator;
    QCheckBox* m_rowNumbers;
    QCheckBox* m_colNames;
};

// The information dialog of the plug-in.
class CAboutDlg : public QDialog
{
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

namespace TextExportDialogs {

// A modal sheet with the page; 1 (OK, settings taken) or 2 (Cancel). Without a desktop (no
// widget application) it says the dialog is not available and answers 2.
int Settings(const QString& title, CTextExportPP& settings);
int About();

}
