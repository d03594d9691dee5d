#pragma once

#include <QMarginsF>
#include <QPointer>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <memory>

#include "ui/View.h"
#include "ui/editor/ZSciDoc.h"

class QIODevice;
class CZSciPrinter;
class QsciLexerSQL;
class QsciScintilla;

// An editor view for SQL text over the Scintilla control: the SQL lexer with its colours, a symbol
// margin, no folding, line feeds between completion entries, a dwell time of one second, UTF-8
// text. Derived views add keywords, completion and commands through the hooks below.
class CZSciView : public QWidget, public CZView
{
    Q_OBJECT
public:
    explicit CZSciView(CZSciDoc* document, QWidget* parent = nullptr);
    ~CZSciView() override;

    QsciScintilla* GetCtrl() const { return m_ctrl; }
    CZSciDoc* GetDocument() const override { return m_document; }
    QWidget* GetViewWidget() const override { return const_cast<CZSciView*>(this); }
    QsciLexerSQL* GetLexer() const { return m_lexer; }

    void SetUseROFileAttributeDuringLoading(bool use) { m_useReadOnly = use; }
    bool GetUseROFileAttributeDuringLoading() const { return m_useReadOnly; }
    static bool UserWantsMetric();

    // Styles, colours, margins and the derived view's highlighting; call once the view is set up.
    virtual void OnInitialUpdate();
    // Paper, text and style colours for the application's look.
    void ApplyLookColours();
    virtual void DeleteContents();
    // While a script runs its text must not change: edits are refused with a beep, nothing asked.
    void SetLocked(bool locked);
    bool IsLocked() const { return m_locked; }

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

    // The print dialog (offering the selection when there is one), the preview and the page setup.
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePageSetup();
    // Margins left, top, right, bottom in hundredths of a millimetre when metric, otherwise in
    // thousandths of an inch; all 0 means none.
    const QMargins& GetPageMargins() const { return m_margins; }
    void SetPageMargins(const QMargins& margins) { m_margins = margins; }
    bool IsMetric() const { return m_metric; }
    void SetMetric(bool metric) { m_metric = metric; }
    void SetKeepMargins(bool keep) { m_keepMargins = keep; }
    // The margins in millimetres, as the printer takes them.
    static QMarginsF MarginsInMillimetres(const QMargins& margins, bool metric);
    static QMargins MarginsFromMillimetres(const QMarginsF& margins, bool metric);

protected:
    // Where margins are kept is up to the derived view; they last as long as the view here.
    virtual void LoadPageMargins(const QString& section) { (void)section; }
    virtual void SavePageMargins(const QString& section) { (void)section; }
    virtual void OnCharacterAdded(int character) { (void)character; }
    virtual void OnDwellStart(int position, int x, int y);
    virtual void OnDwellEnd(int position, int x, int y);
    virtual void OnModifyAttemptRO();
    virtual void UpdateSyntaxHighlighter() {}
    // F1: help for the document's title.
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The document may go before its view.
    QPointer<CZSciDoc> m_document;
    QsciScintilla* m_ctrl;
    QsciLexerSQL* m_lexer;
    bool m_useReadOnly = true;
    bool m_locked = false;
    bool m_readOnlyBeforeLock = false;
    bool m_printHeader = true;
    bool m_printFooter = true;
    QMargins m_margins;
    bool m_metric = UserWantsMetric();
    bool m_keepMargins = true;
};
