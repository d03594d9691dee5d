#pragma once

#include "ui/Dialog.h"

class CQueryManager2;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// "Abfrage": one text of a saved query, new or changed, in the catalogue of the manager dialog.
// Nothing here touches the file.
class CQueryEditDlg : public CZDialog
{
    Q_OBJECT
public:
    CQueryEditDlg(CQueryManager2& catalogue, bool isNew, QWidget* parent = nullptr);

    // Before exec: what the dialog starts from (empty until then).
    void SetStart(const QString& name, const QString& product, const QString& text);

    QString GetName() const;
    QString GetProduct() const;
    QString GetText() const;

    QLineEdit* GetNameEdit() const { return m_name; }
    QComboBox* GetProductBox() const { return m_product; }
    QPlainTextEdit* GetTextEdit() const { return m_text; }

    void Reset();
    void accept() override;

private:
    CQueryManager2& m_catalogue;
    bool m_new;
    QString m_startName;
    QString m_startProduct;
    QString m_startText;
    QLineEdit* m_name;
    QComboBox* m_product;
    QPlainTextEdit* m_text;
    QLabel* m_note;
};
