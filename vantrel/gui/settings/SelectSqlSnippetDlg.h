#pragma once

#include "ui/Dialog.h"

class CSqlSnippetManager;
class QListWidget;
class QPlainTextEdit;

// "SQL-Snippet auswählen": the snippets that have a text for a database product, the chosen
// one's text as written and, as a preview, with the macros of the moment expanded.
class CSelectSqlSnippetDlg : public CZDialog
{
    Q_OBJECT
public:
    CSelectSqlSnippetDlg(const CSqlSnippetManager& manager, const QString& product, QWidget* parent = nullptr);

    // After OK: the chosen snippet's text for the product, unexpanded.
    const QString& GetText() const { return m_text; }

    QListWidget* GetList() const { return m_list; }
    QPlainTextEdit* GetTextEdit() const { return m_textEdit; }
    QPlainTextEdit* GetPreview() const { return m_preview; }

    // The name chosen last, for the run of the program.
    static QString& LastChosen();

    void accept() override;

private:
    void OnSelectionChanged();
    QString CurrentText() const;

    const CSqlSnippetManager& m_manager;
    QString m_product;
    QString m_text;
    QListWidget* m_list;
    QPlainTextEdit* m_textEdit;
    QPlainTextEdit* m_preview;
};
