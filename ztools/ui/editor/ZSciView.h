#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include "ui/editor/ZSciDoc.h"
class QIODevice;
class CZSciPrinter;
class QsciLexerSQL;
class QsciScintilla;

// An editor view for SQL text over the Scintilla control: the SQL lexer with its colours, a symbol
// margin, no folding, line feeds between completion entries, a dwell time of one second, UTF-8
// text. Derived views add keywords, completion and commands through the hooks below.
class CZSciView : public QWidget
{
    Q_OBJECT
public:
    explicit CZSciView(CZSciDoc* document, QWidget* parent = nullptr);
    ~CZSciView() override;

    QsciScintilla* GetCtrl() const { return m_ctrl; }
    CZSciDoc* GetDocument() const { return m_document; }
    QsciLexerSQL* GetLexer() const { return m_lexer; }

    void SetUseROFileAttributeDuringLoading(bool use) { m_useReadOnly = use; }
    bool GetUseROFileAttributeDuringLoading() const { return m_useReadOnly; }
    static bool UserWantsMetric();

    // Styles, colours, margins and the derived view's highlighting; call once the view is set up.
    virtual void OnInitialUpdate();
    virtual void DeleteContents();
    // The bytes of the device are the UTF-8 text, appended as they are.
    void Load(QIODevice& device, bool readOnlyFile);
    // Writes the control's UTF-8 bytes unchanged; nothing for an empty text.
    bool Save(QIODevice& device) const;

    // Colours as RGB with red in the low byte; size only when > 0, face only when not null.
    void SetAStyle(int style, unsigned long fore, unsigned long back = 0xFFFFFF, int size = -1,
                   const char* face = nullptr);
    void DefineMarker(int marker, int markerType, unsigned long fore, unsigned long back);
    // The text between two byte positions; false when start >= end.
    bool GetText(int start, int end, QString& text) const;
    // Whether the characters just before the caret are `word`, ignoring case, with nothing selected.
    bool InputEquals(const QString& word) const;
    bool InputEqualsOnOf(const QString& characters) const;

    // The standard edit commands.
    void OnEditPaste();
    bool CanPaste() const;
    void OnEditClear();
    void OnEditUndo();
    void OnEditRedo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditSelectAll();

    // Prints the whole text or only the selection, with a header and a footer on every page.
    // The printer carries the document title and the header and footer switches of this view.
    std::unique_ptr<CZSciPrinter> CreatePrinter() const;
    bool Print(CZSciPrinter& printer, bool selectionOnly);
    bool GetPrintHeader() const { return m_printHeader; }
    void SetPrintHeader(bool on) { m_printHeader = on; }
    bool GetPrintFooter() const { return m_printFooter; }
    void SetPrintFooter(bool on) { m_printFooter = on; }

protected:
    virtual void OnCharacterAdded(int character) { (void)character; }
    virtual void OnDwellStart(int position, int x, int y);
    virtual void OnDwellEnd(int position, int x, int y);
    virtual void OnModifyAttemptRO();
    virtual void UpdateSyntaxHighlighter() {}

private:
    // The document may go before its view.
    QPointer<CZSciDoc> m_document;
    QsciScintilla* m_ctrl;
    QsciLexerSQL* m_lexer;
    bool m_useReadOnly = true;
    bool m_printHeader = true;
    bool m_printFooter = true;
};
