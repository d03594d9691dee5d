#pragma once

#include "workbench/SQLInterpreter.h"

#include "ui/PropertyPage.h"

#include <functional>

class QCheckBox;
class QLineEdit;

// The page "Allgemeines" of a script window's run settings.
class CSQLSettingsPP : public CZPropertyPage
{
    Q_OBJECT
public:
    explicit CSQLSettingsPP(QWidget* parent = nullptr);

    void SetSettings(const CSQLInterpreter::RunSettings& settings);
    // The fields' values; the row limit stays as it was when the field holds no number.
    CSQLInterpreter::RunSettings GetSettings(const CSQLInterpreter::RunSettings& previous) const;
    // Receives the page's settings when its sheet closes with OK.
    void SetApply(const std::function<void(const CSQLInterpreter::RunSettings&)>& apply) { m_apply = apply; }
    // An empty row limit is refused with a message; the sheet stays open.
    bool OnApply() override;

    QCheckBox* GetGridView() const { return m_gridView; }
    QCheckBox* GetOutputPane() const { return m_outputPane; }
    QLineEdit* GetMaxRows() const { return m_maxRows; }

private:
    QCheckBox* m_gridView;
    QCheckBox* m_outputPane;
    QLineEdit* m_maxRows;
    CSQLInterpreter::RunSettings m_shown;
    std::function<void(const CSQLInterpreter::RunSettings&)> m_apply;
};
