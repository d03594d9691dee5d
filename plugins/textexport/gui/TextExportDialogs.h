#pragma once

#include "TextExportPP.h"
#include "ui/PropertyPage.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The settings page "Text Export": shows one settings set and takes the controls back when its
// sheet closes with OK.
class CTextExportPage : public CZPropertyPage
{
public:
    explicit CTextExportPage(CTextExportPP& settings, QWidget* parent = nullptr);

    // Control values into the settings; a missing file name or separator is refused with a
    // message, and the sheet stays open.
    bool OnApply() override;

private:
    CTextExportPP& m_settings;
    QCheckBox* m_enabled;
    QLineEdit* m_fileName;
    QRadioButton* m_tab;
    QRadioButton* m_other;
    QLineEdit* m_separator;
    QCheckBox* m_rowNumbers;
    QCheckBox* m_colNames;
    QCheckBox* m_quote;
    QComboBox* m_encoding;
};

// The information dialog of the plug-in.
class CTextExportAboutDlg : public QDialog
{
public:
    explicit CTextExportAboutDlg(QWidget* parent = nullptr);
};
