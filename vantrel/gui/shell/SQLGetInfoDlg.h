#pragma once

#include "ZDSN.h"
#include "ui/Dialog.h"

class CZDatabase;
class QLineEdit;
class QPlainTextEdit;

// "SQLGetInfo": the value the driver answers for one information code.
class CSQLGetInfoDlg : public CZDialog
{
    Q_OBJECT
public:
    CSQLGetInfoDlg(const CZDSN& dsn, CZDatabase* database, QWidget* parent = nullptr);

    QLineEdit* GetCodeEdit() const { return m_code; }
    QPlainTextEdit* GetResult() const { return m_result; }
    // "Go!"
    void Go();

private:
    CZDatabase* m_database;
    CZDSN m_dsn;
    QLineEdit* m_code;
    QPlainTextEdit* m_result;
};
