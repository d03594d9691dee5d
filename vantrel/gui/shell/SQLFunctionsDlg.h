#pragma once

#include "ZDSN.h"
#include "ui/Dialog.h"

class CZDatabase;
class QLineEdit;
class QProgressBar;
class QTreeWidget;

// "Interface Conformance Level": the ODBC functions, whether the driver supports each, and per
// conformance level how many of its functions it supports.
class CSQLFunctionsDlg : public CZDialog
{
    Q_OBJECT
public:
    CSQLFunctionsDlg(const CZDSN& dsn, CZDatabase* database, QWidget* parent = nullptr);

    QTreeWidget* GetFunctionList() const { return m_functions; }
    // 0 core, 1 level 1, 2 level 2.
    QProgressBar* GetLevelBar(int level) const { return m_bars[level]; }
    QLineEdit* GetDriverEdit() const { return m_driver; }

private:
    QTreeWidget* m_functions;
    QLineEdit* m_driver;
    QProgressBar* m_bars[3];
};
