/*
 * Hosts a Scintilla edit control with the SQL lexer inside a plain widget and ties it to a
 * CZSciDoc, which reads and writes its file through Load and Save here. Colours come from a fixed
 * style table, adjusted to the palette on polish and on palette changes; OnInitialUpdate then sets
 * fonts, margins and control properties and lets a derived view add highlighting. Printing builds
 * a CZSciPrinter per request, with page margins kept as whole hundredths of a millimetre or
 * thousandths of an inch. Locking and the read-only file flag decide whether edits go through, and
 * control notifications reach virtual hooks.
 */
#include "ui/editor/ZSciView.h"

#include "engine/Report.h"

#include "engine/UserInterface.h"
#include "ui/editor/ZSciDoc.h"
#include "ui/editor/ZSciPrinter.h"
#include "ui/LookColours.h"

#include <QFrame>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QIODevice>
#include <QKeyEvent>
#include <QLocale>
#include <QVBoxLayout>

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

namespace {

// Undoes the packing of Rgb; e.g. 0x0080FF gives red 255, green 128, blue 0.
QColor FromRgb(unsigned long rgb)
{
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// Red goes into the low byte, the layout that Scintilla's colour messages and SetAStyle take.
constexpr unsigned long Rgb(int r, int g, int b)
{
    return static_cast<unsigned long>(r) | (static_cast<unsigned long>(g) << 8) | (static_cast<unsigned long>(b) << 16);
}

// One lexer style number and its foreground colour on a light look.
struct StyleColour
{
    int style;
    unsigned long fore;
};

// The SQL lexer's styles, all on white; keywords are not bold.
constexpr StyleColour SqlStyles[] = {
    {0, Rgb(0, 0, 0)},       {1, Rgb(0, 128, 0)},     {2, Rgb(0, 120, 0)},     {3, Rgb(0, 0, 0)},
    {4, Rgb(128, 0, 0)},     {5, Rgb(128, 128, 128)}, {6, Rgb(128, 0, 128)},   {7, Rgb(128, 0, 128)},
    {8, Rgb(0, 0, 0)},       {9, Rgb(0, 0, 0)},       {10, Rgb(0, 0, 0)},      {11, Rgb(0, 0, 0)},
    {13, Rgb(0, 120, 0)},    {15, Rgb(0, 120, 0)},    {16, Rgb(96, 96, 96)},   {17, Rgb(0, 120, 0)},
    {18, Rgb(0, 120, 0)},    {19, Rgb(0, 0, 210)},    {20, Rgb(0, 100, 210)},  {21, Rgb(0, 128, 0)},
    {22, Rgb(0, 128, 0)},    {23, Rgb(0, 120, 0)},
};

// Bytes read per SCI_ADDTEXT call in Load, into a buffer on the stack.
constexpr int LoadBlock = 4096;
// Bytes written per step in Save.
constexpr int SaveBlock = 4095;

}

// The lexer is parented to the control, so it goes with it; the document learns of this view both
// as its text holder and as one of its views.
CZSciView::CZSciView(CZSciDoc* document, QWidget* parent)
    : QWidget(parent), m_document(document), m_ctrl(new QsciScintilla(this)), m_lexer(new QsciLexerSQL(m_ctrl))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_ctrl);
    m_ctrl->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_ctrl->setUtf8(true);
    m_ctrl->setLexer(m_lexer);
    setFocusProxy(m_ctrl);
    if (m_document) {
        m_document->SetView(this);
        m_document->AddView(this);
    }

    // Control notifications go to virtual hooks, so a derived view overrides those instead of
    // connecting again.
    connect(m_ctrl, &QsciScintilla::SCN_CHARADDED, this, [this](int ch) { OnCharacterAdded(ch); });
    connect(m_ctrl, &QsciScintilla::SCN_DWELLSTART, this, [this](int p, int x, int y) { OnDwellStart(p, x, y); });
    connect(m_ctrl, &QsciScintilla::SCN_DWELLEND, this, [this](int p, int x, int y) { OnDwellEnd(p, x, y); });
    connect(m_ctrl, &QsciScintilla::SCN_MODIFYATTEMPTRO, this, [this] { OnModifyAttemptRO(); });
}

CZSciView::~CZSciView()
{
    // The document may already be gone, in which case the QPointer is null; its text view is
    // cleared only while it is still this one.
    if (m_document && m_document->GetView() == this)
        m_document->SetView(nullptr);
    if (m_document)
        m_document->RemoveView(this);
    SetDocument(nullptr);
}

bool CZSciView::UserWantsMetric()
{
    // Decides the unit in which m_margins starts, from the system locale.
    return QLocale().measurementSystem() == QLocale::MetricSystem;
}

void CZSciView::ApplyLookColours()
{
    // On a light look exactly the colours above on white; a dark look gets them turned readable.
    const QPalette& look = palette();
    const bool dark = LookColours::IsDark(look);
    const QColor paper = dark ? look.color(QPalette::Base) : QColor(Qt::white);
    const QColor text = dark ? look.color(QPalette::Text) : QColor(Qt::black);
    m_lexer->setDefaultPaper(paper);
    m_lexer->setDefaultColor(text);
    // Every lexer style, also those the lexer does not name (table names use one of them).
    for (int style = 0; style < QsciScintillaBase::STYLE_DEFAULT; ++style)
        m_lexer->setPaper(paper, style);
    for (const StyleColour& entry : SqlStyles)
        m_lexer->setColor(LookColours::Foreground(FromRgb(entry.fore), look), entry.style);
    // The default style, which the loop above stops short of, is set directly on the control.
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, QsciScintillaBase::STYLE_DEFAULT, paper);
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, QsciScintillaBase::STYLE_DEFAULT, text);
    m_ctrl->setMarginsBackgroundColor(look.color(QPalette::Window));
    m_ctrl->setMarginsForegroundColor(look.color(QPalette::WindowText));
    m_ctrl->setFoldMarginColors(look.color(QPalette::Window), look.color(QPalette::Window));
    m_ctrl->setCaretForegroundColor(text);
    m_ctrl->setSelectionBackgroundColor(look.color(QPalette::Highlight));
    m_ctrl->setSelectionForegroundColor(look.color(QPalette::HighlightedText));
    m_ctrl->setCallTipsBackgroundColor(look.color(QPalette::ToolTipBase));
    m_ctrl->setCallTipsForegroundColor(look.color(QPalette::ToolTipText));
    // Visible whitespace gets a grey that stays distinct from the paper of either look.
    m_ctrl->setWhitespaceForegroundColor(dark ? QColor(0x80, 0x80, 0x80) : QColor(0xa0, 0xa0, 0xa0));
}

bool CZSciView::event(QEvent* event)
{
    // Derived views set their own defaults after the base's set-up; the look has the last word
    // when the view first shows, and again whenever the look changes.
    if (event->type() == QEvent::Polish || event->type() == QEvent::PaletteChange)
        ApplyLookColours();
    return QWidget::event(event);
}

void CZSciView::OnInitialUpdate()
{
    // SCI_STYLECLEARALL copies the default style into every style, so it comes first and the lexer
    // fonts and look colours are laid over it.
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
    // Only the styles in the table lose bold; any other style keeps the lexer's font.
    for (const StyleColour& entry : SqlStyles) {
        QFont font = m_lexer->font(entry.style);
        font.setBold(false);
        m_lexer->setFont(font, entry.style);
    }
    ApplyLookColours();
    // Margin 2 becomes a 16-pixel symbol margin that reports clicks.
    m_ctrl->setMarginWidth(2, 16);
    m_ctrl->setMarginSensitivity(2, true);
    m_ctrl->setMarginType(2, QsciScintilla::SymbolMargin);
    m_ctrl->setMarginMarkerMask(2, int(0xFE000000u));
    // Folding is turned off in the lexer, in the control and in the lexer's fold property alike.
    m_lexer->setFoldComments(false);
    m_lexer->setFoldCompact(false);
    m_ctrl->setFolding(QsciScintilla::NoFoldStyle);
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, "fold", "0");
    // Completion lists are split at character 10, the line feed, so an entry may contain spaces.
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_AUTOCSETSEPARATOR, 10);
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, 1000);
    // The derived view's highlighting comes last, over the settings above.
    UpdateSyntaxHighlighter();
}

void CZSciView::DeleteContents()
{
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    // Emptying the undo buffer as well means undo cannot bring back the discarded text.
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

void CZSciView::Load(QIODevice& device, bool readOnlyFile)
{
    // The control is made writable before appending, or the appended text would be refused as an
    // edit of read-only text; collecting no undo keeps the load itself from being undoable.
    m_ctrl->setReadOnly(false);
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_CANCEL);
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0);
    char buffer[LoadBlock];
    for (;;) {
        const qint64 got = device.read(buffer, LoadBlock);
        // Each block is appended as raw bytes; a read of zero or less ends the loop, so a read
        // error keeps the text that arrived so far.
        if (got <= 0)
            break;
        m_ctrl->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, static_cast<unsigned long>(got), buffer);
    }
    // Read-only only when the view honours the file attribute and the file cannot be written.
    m_ctrl->setReadOnly(m_useReadOnly && readOnlyFile);
    // Undo is turned on again and emptied, and the save point is set, so the loaded text counts as
    // unmodified and undo starts from here.
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1);
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0);
}

bool CZSciView::Save(QIODevice& device) const
{
    // Example: 10000 bytes are written as 4095, 4095 and 1810; a short write returns false at
    // once, leaving on the device what was written so far.
    const int length = int(m_ctrl->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    for (int start = 0; start < length; start += SaveBlock) {
        const QByteArray piece = m_ctrl->bytes(start, qMin(start + SaveBlock, length));
        // bytes() answers the range with a terminating zero.
        const qint64 size = qMin<qint64>(piece.size(), qMin(SaveBlock, length - start));
        if (device.write(piece.constData(), size) != size)
            return false;
    }
    return true;
}

void CZSciView::SetAStyle(int style, unsigned long fore, unsigned long back, int size, const char* face)
{
    // The packed colour goes to Scintilla as a long, in the same red-in-low-byte layout.
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, style, long(fore));
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, style, long(back));
    if (size > 0)
        m_ctrl->SendScintilla(QsciScintillaBase::SCI_STYLESETSIZE, style, long(size));
    if (face)
        m_ctrl->SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, style, face);
}

void CZSciView::DefineMarker(int marker, int markerType, unsigned long fore, unsigned long back)
{
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_MARKERDEFINE, marker, long(markerType));
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, marker, long(fore));
    m_ctrl->SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, marker, long(back));
}

bool CZSciView::GetText(int start, int end, QString& text) const
{
    if (start >= end)
        return false;
    // The bytes are cut to exactly end - start before decoding, so a character split at either
    // edge decodes as a replacement character.
    QByteArray bytes = m_ctrl->bytes(start, end);
    bytes.truncate(end - start);
    text = QString::fromUtf8(bytes);
    return true;
}

bool CZSciView::InputEquals(const QString& word) const
{
    // With a selection the caret is not the end of typed input, so any selection answers false.
    const long caret = m_ctrl->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    if (m_ctrl->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)
        != m_ctrl->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND))
        return false;
    // A character takes at least one byte, so a caret byte position below the word's length cannot
    // have the word before it.
    if (caret < word.size())
        return false;
    // Up to four bytes per character of UTF-8, then the last characters of that text.
    const long from = qMax(0L, caret - 4 * long(word.size()));
    QString before;
    if (!GetText(int(from), int(caret), before))
        return false;
    // Example: with the word "and" and the caret at 20, bytes 8 to 20 are decoded, and true comes
    // when their last three characters equal "AND" in any case.
    return before.size() >= word.size() && before.right(word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

bool CZSciView::InputEqualsOnOf(const QString& characters) const
{
    const long caret = m_ctrl->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    if (m_ctrl->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)
            != m_ctrl->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)
        || caret < 1)
        return false;
    QString before;
    // Up to four bytes back, one UTF-8 character's worth, are decoded, and only the last character
    // is looked up in characters.
    if (!GetText(int(qMax(0L, caret - 4)), int(caret), before) || before.isEmpty())
        return false;
    return characters.contains(before.back());
}

void CZSciView::OnEditPaste() { m_ctrl->SendScintilla(QsciScintillaBase::SCI_PASTE); }
bool CZSciView::CanPaste() const { return m_ctrl->SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0; }
void CZSciView::OnEditClear() { m_ctrl->SendScintilla(QsciScintillaBase::SCI_CLEAR); }
void CZSciView::OnEditUndo() { m_ctrl->SendScintilla(QsciScintillaBase::SCI_UNDO); }
void CZSciView::OnEditRedo() { m_ctrl->SendScintilla(QsciScintillaBase::SCI_REDO); }
void CZSciView::OnEditCut() { m_ctrl->SendScintilla(QsciScintillaBase::SCI_CUT); }
void CZSciView::OnEditCopy() { m_ctrl->SendScintilla(QsciScintillaBase::SCI_COPY); }
void CZSciView::OnEditSelectAll() { m_ctrl->SendScintilla(QsciScintillaBase::SCI_SELECTALL); }

std::unique_ptr<CZSciPrinter> CZSciView::CreatePrinter() const
{
    // Without a document the header's title is empty.
    return std::make_unique<CZSciPrinter>(m_document ? m_document->GetTitle() : QString(), m_printHeader,
                                          m_printFooter);
}

QMarginsF CZSciView::MarginsInMillimetres(const QMargins& margins, bool metric)
{
    // Example: 2000 metric hundredths give 20 mm; 1000 thousandths of an inch give 25.4 mm.
    const double factor = metric ? 0.01 : 0.0254;
    return QMarginsF(margins.left() * factor, margins.top() * factor, margins.right() * factor,
                     margins.bottom() * factor);
}

QMargins CZSciView::MarginsFromMillimetres(const QMarginsF& margins, bool metric)
{
    // The inverse, rounded to whole units, so 25.4 mm in the imperial case comes back as 1000.
    const double factor = metric ? 100.0 : 1.0 / 0.0254;
    return QMargins(qRound(margins.left() * factor), qRound(margins.top() * factor), qRound(margins.right() * factor),
                    qRound(margins.bottom() * factor));
}

void CZSciView::OnFilePrint()
{
    std::unique_ptr<CZSciPrinter> printer = CreatePrinter();
    QPrintDialog dialog(printer.get(), this);
    // With text selected the dialog offers and preselects printing the selection; the user's final
    // choice is read back from the printer.
    if (m_ctrl->hasSelectedText()) {
        dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
        printer->setPrintRange(QPrinter::Selection);
    }
    if (dialog.exec() == QDialog::Accepted)
        Print(*printer, printer->QPrinter::printRange() == QPrinter::Selection);
}

void CZSciView::OnFilePrintPreview()
{
    std::unique_ptr<CZSciPrinter> printer = CreatePrinter();
    QPrintPreviewDialog dialog(printer.get(), this);
    // The preview prints the whole text each time it asks for pages; printer outlives the dialog,
    // so the captured reference holds while exec runs.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, &printer] { Print(*printer, false); });
    dialog.exec();
}

void CZSciView::OnFilePageSetup()
{
    // With m_keepMargins the margins are reloaded before the dialog and stored after it through
    // the derived view's hooks; a cancelled dialog changes nothing.
    if (m_keepMargins)
        LoadPageMargins(QStringLiteral("PageSetup"));
    QPrinter printer;
    // The dialog works in millimetres, so the stored units are converted both ways.
    printer.setPageMargins(MarginsInMillimetres(m_margins, m_metric), QPageLayout::Millimeter);
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_margins = MarginsFromMillimetres(printer.pageLayout().margins(QPageLayout::Millimeter), m_metric);
    if (m_keepMargins)
        SavePageMargins(QStringLiteral("PageSetup"));
}

bool CZSciView::Print(CZSciPrinter& sciPrinter, bool selectionOnly)
{
    // All-zero margins leave the printer's own margins in place.
    if (!m_margins.isNull())
        sciPrinter.setPageMargins(MarginsInMillimetres(m_margins, m_metric), QPageLayout::Millimeter);
    // Lines stay -1, which QsciPrinter takes as the whole text, unless the selection is asked for;
    // then only the selected lines print, each in full.
    int fromLine = -1;
    int toLine = -1;
    if (selectionOnly && m_ctrl->hasSelectedText()) {
        int fromIndex = 0;
        int toIndex = 0;
        m_ctrl->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    }
    // True when the printer reports that at least one page was printed.
    return sciPrinter.printRange(m_ctrl, fromLine, toLine) > 0;
}

void CZSciView::OnDwellStart(int position, int, int)
{
    // A negative position means the mouse rests over no text.
    if (position < 0)
        return;
    const int length = int(m_ctrl->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    QString around;
    // Looks seven bytes either side of the position, clipped to the text, for AUTHOR and a space
    // in any case, and then shows a fixed call tip there.
    if (GetText(qMax(0, position - 7), qMin(length, position + 7), around)
        && around.toUpper().contains(QLatin1String("AUTHOR ")))
        m_ctrl->SendScintilla(QsciScintillaBase::SCI_CALLTIPSHOW, position, "Kelvaro Vantrel");
}

void CZSciView::keyPressEvent(QKeyEvent* event)
{
    // Only F1 without modifiers goes to the help provider with this view; every other key goes on
    // to QWidget.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        CallHelpProvider(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CZSciView::OnDwellEnd(int, int, int)
{
    // Closes a call tip that is still showing once the mouse moves again.
    if (m_ctrl->SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE))
        m_ctrl->SendScintilla(QsciScintillaBase::SCI_CALLTIPCANCEL);
}

void CZSciView::SetLocked(bool locked)
{
    // Repeated calls with the same state return early, so m_readOnlyBeforeLock keeps the state
    // from before the first lock.
    if (locked == m_locked)
        return;
    if (locked)
        m_readOnlyBeforeLock = m_ctrl->isReadOnly();
    m_locked = locked;
    // Unlocking restores that earlier state, so a read-only file stays read-only after the lock
    // ends.
    m_ctrl->setReadOnly(locked || m_readOnlyBeforeLock);
}

void CZSciView::OnModifyAttemptRO()
{
    // Runs when an edit hits the read-only control: while locked there is only a warning beep and
    // no question.
    if (m_locked) {
        CZUserInterface::Current().Beep(CZReport::KindWarning);
        return;
    }
    // A yes makes the control writable until Load or SetLocked sets read-only again; any other
    // answer keeps it read-only.
    if (CZUserInterface::Current().Question(QStringLiteral("Die Datei ist schreibgeschützt. Trotzdem bearbeiten?"))
        == CZUserInterface::AnswerYes)
        m_ctrl->setReadOnly(false);
}
