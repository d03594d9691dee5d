/*
 * Implements the script editor view over a QScintilla control. It declares the view's commands as
 * named actions, fills the lexer's keyword lists from the reader, the driver and the catalog, and
 * hands the whole script, the selection or the statement at the caret to the host to run. Failed
 * statements are marked with a margin arrow and a squiggle. The Host struct gives every link to
 * the connection and the catalog as optional callbacks, each checked before use. Positions move
 * between the control's UTF-8 byte offsets and QString character offsets through CharacterAt and
 * BytePositionOf, and two single-shot timers defer runs and highlighter rebuilds to the event
 * loop.
 */
#include "workbench/SQLView.h"

#include "engine/Makros.h"
#include "engine/Report.h"
#include "engine/UserInterface.h"
#include "catalog/ODBCTableObjects.h"
#include "workbench/SelectColumnsDlg.h"
#include "settings/SelectSqlSnippetDlg.h"
#include "settings/SqlSnippetManager.h"
#include "workbench/DateTimeDlg.h"
#include "workbench/GotoLineDlg.h"
#include "ui/MakroDlg.h"
#include "ui/StringArrayDlg.h"
#include "workbench/LocalKeys.h"
#include "workbench/SQLDoc.h"
#include "workbench/SavedQueryMenu.h"
#include "workbench/SearchActions.h"
#include "workbench/TableAliases.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QUrl>

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

namespace {
// The marker numbers are also bit positions in the margin mask and in the markersAtLine results
// used below.
constexpr int BookmarkMarker = 0;
constexpr int ErrorMarker = 1;
// A container indicator of its own, clear of the lexer's and of other highlights.
constexpr int ErrorIndicator = 12;
// Pixel width of margin 0 when line numbers are on; a width of zero hides them.
constexpr int LineNumberWidth = 48;
// Milliseconds the run timer waits after OnRun before it hands the script to the host.
constexpr int RunDelay = 100;
// How far around the mouse a macro reference is looked for.
constexpr int DwellReach = 20;
}

// Connects the option, document and timer signals, declares every action, builds the context menu
// and hooks the control's signals; markers, indicators and margins are set up later in
// OnInitialUpdate.
CSQLView::CSQLView(CSQLDoc* document, const Host& host, COptionsManager& options, QWidget* parent)
    : CZSciView(document, parent), m_host(host), m_options(options), m_runTimer(new QTimer(this)),
      m_highlightTimer(new QTimer(this))
{
    m_highlightTimer->setSingleShot(true);
    // With a zero interval, a burst of catalog notifications within one event-loop turn leads to
    // one rebuild, because start() restarts a timer that is already running.
    m_highlightTimer->setInterval(0);
    connect(&m_options, &COptionsManager::changed, this, [this] { ApplyOptions(); });
    connect(m_highlightTimer, &QTimer::timeout, this, [this] { UpdateSyntaxHighlighter(); });
    m_runTimer->setSingleShot(true);
    m_runTimer->setInterval(RunDelay);
    // The run part is read when the timer fires, not when OnRun was called, so text typed during
    // the delay is included.
    connect(m_runTimer, &QTimer::timeout, this, [this] {
        if (m_host.run)
            m_host.run(GetRunPart(), 0);
        GetCtrl()->setFocus();
    });
    if (document) {
        connect(document, &CSQLDoc::DSNChanged, this, [this] { UpdateSyntaxHighlighter(); });
        // A start text replaces the whole editor content; with run, it goes through OnRun's delay
        // like F5.
        connect(document, &CSQLDoc::StartTextChanged, this, [this](const QString& text, bool run) {
            GetCtrl()->setText(text);
            if (run)
                OnRun();
        });
    }

    AddAction(QStringLiteral("check"), QStringLiteral("Prüfen"), QKeySequence(Qt::Key_F7), [this] { OnCheck(); });
    AddAction(QStringLiteral("run"), QStringLiteral("Ausführen"), QKeySequence(Qt::Key_F5), [this] { OnRun(); });
    // Return on the main keyboard and Enter on the keypad.
    AddAction(QStringLiteral("runStatement"), QStringLiteral("Anweisung an der Einfügemarke ausführen"),
              QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
              [this] { OnRunStatement(false); });
    AddAction(QStringLiteral("runToEnd"), QStringLiteral("Ab der Einfügemarke ausführen"),
              QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Enter)},
              [this] { OnRunStatement(true); });
    AddAction(QStringLiteral("nextError"), QStringLiteral("Nächster &Fehler"), QKeySequence(Qt::Key_F4),
              [this] { OnNextError(); });
    AddAction(QStringLiteral("date"), QStringLiteral("Datum (&Heute)"), QKeySequence(),
              [this] { InsertText(DateText(QDateTime::currentDateTime())); });
    AddAction(QStringLiteral("time"), QStringLiteral("Zeit (&Jetzt)"), QKeySequence(),
              [this] { InsertText(TimeText(QDateTime::currentDateTime())); });
    AddAction(QStringLiteral("timestamp"), QStringLiteral("Datum und Zeit (Heute &und Jetzt)"), QKeySequence(),
              [this] { InsertText(TimestampText(QDateTime::currentDateTime())); });
    AddAction(QStringLiteral("dateTimeDialog"), QStringLiteral("&Datum und Uhrzeit auswählen..."), QKeySequence(),
              [this] { OnSelectDateTime(); });
    AddAction(QStringLiteral("print"), QStringLiteral("&Drucken..."), QKeySequence(Qt::CTRL | Qt::Key_P),
              [this] { OnFilePrint(); });
    AddAction(QStringLiteral("printPreview"), QStringLiteral("Seitenansic&ht"), QKeySequence(),
              [this] { OnFilePrintPreview(); });
    AddAction(QStringLiteral("pageSetup"), QStringLiteral("Seite einrichten..."), QKeySequence(),
              [this] { OnFilePageSetup(); });
    AddAction(QStringLiteral("comment"), QStringLiteral("Aus&wahl kommentieren"), QKeySequence(), [this] { OnComment(); });
    AddAction(QStringLiteral("bookmarkSet"), QStringLiteral("Lesezeichen einfügen"), QKeySequence(Qt::CTRL | Qt::Key_F2),
              [this] { OnBookmarkSet(); });
    AddAction(QStringLiteral("bookmarkDelete"), QStringLiteral("Lesezeichen &löschen"),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F2), [this] { OnBookmarkDelete(); });
    AddAction(QStringLiteral("bookmarkPrevious"), QStringLiteral("V&orheriges Lesezeichen"),
              QKeySequence(Qt::SHIFT | Qt::Key_F2), [this] { OnBookmarkPrevious(); });
    AddAction(QStringLiteral("bookmarkNext"), QStringLiteral("N&ächstes Lesezeichen"), QKeySequence(Qt::Key_F2),
              [this] { OnBookmarkNext(); });
    AddAction(QStringLiteral("lineEnds"), QStringLiteral("&Zeilenumbrüche anzeigen"), QKeySequence(),
              [this] { OnToggleLineEnds(); });
    AddAction(QStringLiteral("whiteSpace"), QStringLiteral("&Leerstelle anzeigen"), QKeySequence(),
              [this] { OnToggleWhiteSpace(); });
    AddAction(QStringLiteral("lineNumbers"), QStringLiteral("Zeilennummern"), QKeySequence(),
              [this] { OnToggleLineNumbers(); });
    AddAction(QStringLiteral("copyPath"), QStringLiteral("Vollständigen Pfad kopieren"), QKeySequence(),
              [this] { OnCopyPath(); });
    AddAction(QStringLiteral("openFolder"), QStringLiteral("Enthaltenen Ordner öffnen"), QKeySequence(),
              [this] { OnOpenFolder(); });
    // This callback seeds the search text from a selection on a single line; a selection across
    // lines leaves the previous search text.
    new CSearchActions(*this, *this, [this] {
        // A short selection is what the user wants to find.
        const QString selected = GetCtrl()->selectedText();
        if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r')))
            m_params.m_searchText = selected;
    });
    const struct
    {
        const char* name;
        QString text;
        QKeySequence key;
        std::function<void()> slot;
    } commands[] = {
        {"goToLine", QStringLiteral("&Gehe zu..."), QKeySequence(Qt::CTRL | Qt::Key_G), [this] { OnGoToLine(); }},
        {"replace", QStringLiteral("&Ersetzen..."), QKeySequence(Qt::CTRL | Qt::Key_H), [this] { OnReplace(); }},
        {"complete", QStringLiteral("Code-Vervollständigung"), QKeySequence(Qt::CTRL | Qt::Key_Space),
         [this] { ShowCompletion(true); }},
        {"makro", QStringLiteral("Makro-&Variable..."), QKeySequence(Qt::ALT | Qt::Key_F11), [this] { OnInsertMakro(); }},
        {"odbcKeyword", QStringLiteral("Von ODBC vorgegeben..."), QKeySequence(), [this] { OnInsertOdbcKeyword(); }},
        {"driverKeyword", QStringLiteral("Vom Treiber vorgegeben..."), QKeySequence(), [this] { OnInsertDriverKeyword(); }},
        {"table", QStringLiteral("Tabelle..."), QKeySequence(), [this] { OnInsertTable(); }},
        {"columns", QStringLiteral("Spalten einer Tabelle..."), QKeySequence(), [this] { OnInsertColumns(); }},
        {"snippet", QStringLiteral("&SQL-Snippet..."), QKeySequence(Qt::CTRL | Qt::Key_I), [this] { OnInsertSnippet(); }},
        {"undo", QStringLiteral("&Rückgängig"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { OnEditUndo(); }},
        {"redo", QStringLiteral("&Wiederholen"), QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { OnEditRedo(); }},
        {"cut", QStringLiteral("&Ausschneiden"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { OnEditCut(); }},
        {"copy", QStringLiteral("&Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { OnEditCopy(); }},
        {"paste", QStringLiteral("E&infügen"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { OnEditPaste(); }},
        {"selectAll", QStringLiteral("Alles &markieren"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { OnEditSelectAll(); }},
    };
    for (const auto& command : commands)
        AddAction(QString::fromLatin1(command.name), command.text, command.key, command.slot);
    // This must follow every AddAction, including the find actions CSearchActions adds, because
    // BuildContextMenu looks them up by name.
    BuildContextMenu();
    // The view's keys win over the main window's while the editor has the focus.
    (new CLocalKeys(GetCtrl()))->AddActionsOf(this);
    // Both signals refresh the enabled states that depend on the caret line and on the text, such
    // as the bookmark commands and find.
    connect(GetCtrl(), &QsciScintilla::cursorPositionChanged, this, [this] { UpdateActions(); });
    connect(GetCtrl(), &QsciScintilla::textChanged, this, [this] { UpdateActions(); });
    // A click on the symbol margin toggles a bookmark on that line; only margin 1 is made
    // sensitive, in OnInitialUpdate.
    connect(GetCtrl(), &QsciScintilla::marginClicked, this, [this](int, int line, Qt::KeyboardModifiers) {
        if (GetCtrl()->markersAtLine(line) & (1 << BookmarkMarker))
            GetCtrl()->markerDelete(line, BookmarkMarker);
        else
            GetCtrl()->markerAdd(line, BookmarkMarker);
    });
}

CSQLView::~CSQLView() = default;

CSQLDoc* CSQLView::GetSQLDocument() const
{
    // The static cast relies on the document being a CSQLDoc, which the constructor takes.
    return static_cast<CSQLDoc*>(GetDocument());
}

QAction* CSQLView::AddAction(const QString& name, const QString& text, const QKeySequence& key,
                             const std::function<void()>& slot)
{
    // An empty key sequence becomes an empty list, so the action gets no key.
    return AddAction(name, text, key.isEmpty() ? QList<QKeySequence>() : QList<QKeySequence>{key}, slot);
}

QAction* CSQLView::AddAction(const QString& name, const QString& text, const QList<QKeySequence>& keys,
                             const std::function<void()>& slot)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    // The keys are declared through the host's key object; the shortcut context limits them to
    // this view and its children.
    m_host.hostKeys.Declare(action, keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
    return action;
}

QAction* CSQLView::FindAction(const QString& name) const
{
    // findChild searches recursively by object name, so it also finds actions owned by children
    // such as CSearchActions; an unknown name gives null.
    return findChild<QAction*>(name);
}

void CSQLView::OnInitialUpdate()
{
    CZSciView::OnInitialUpdate();
    GetLexer()->setDefaultColor(Qt::black);
    GetLexer()->setDefaultPaper(Qt::white);
    // Bookmarks sit in the symbol margin 1.
    GetCtrl()->setMarginType(1, QsciScintilla::SymbolMargin);
    GetCtrl()->setMarginWidth(1, 16);
    GetCtrl()->setMarginSensitivity(1, true);
    // Margin 1 shows both bookmarks and error arrows: one bit per marker number, here bits 0 and
    // 1.
    GetCtrl()->setMarginMarkerMask(1, (1 << BookmarkMarker) | (1 << ErrorMarker));
    // Defined through the control so that it counts the marker as allocated.
    GetCtrl()->markerDefine(QsciScintilla::Circle, BookmarkMarker);
    GetCtrl()->setMarkerForegroundColor(Qt::black, BookmarkMarker);
    GetCtrl()->setMarkerBackgroundColor(QColor(0, 128, 255), BookmarkMarker);
    GetCtrl()->markerDefine(QsciScintilla::RightArrow, ErrorMarker);
    GetCtrl()->setMarkerForegroundColor(QColor(128, 0, 0), ErrorMarker);
    GetCtrl()->setMarkerBackgroundColor(QColor(220, 30, 30), ErrorMarker);
    GetCtrl()->indicatorDefine(QsciScintilla::SquiggleIndicator, ErrorIndicator);
    GetCtrl()->setIndicatorForegroundColor(QColor(220, 30, 30), ErrorIndicator);
    GetCtrl()->setMarginType(0, QsciScintilla::NumberMargin);
    // The view's own menu instead of the editor's.
    GetCtrl()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The fonts, the margin width and the keyword lists need the lexer and the control that were
    // set up above.
    ApplyOptions();
    UpdateActions();
}

void CSQLView::ApplyOptions()
{
    const CFontDescription& description = m_options.m_editor.m_font;
    QFont font(description.faceName);
    font.setStyleHint(QFont::TypeWriter);
    // The stored height counts pixels at 96 dots per inch; the editor takes points.
    if (description.height != 0)
        font.setPointSize(qMax(6, (qAbs(description.height) * 72 + 48) / 96));
    GetLexer()->setDefaultFont(font);
    GetLexer()->setFont(font);
    GetCtrl()->setMarginWidth(0, m_options.m_editor.m_lineNumbers ? LineNumberWidth : 0);
    UpdateSyntaxHighlighter();
}

void CSQLView::UpdateSyntaxHighlighter()
{
    // Stopping the timer first means that a rebuild scheduled earlier does not run again right
    // after this one.
    m_highlightTimer->stop();
    // While a script uses the connection the catalog's names stay as they were; they are asked
    // for again shortly.
    const bool busy = m_host.catalogBusy && m_host.catalogBusy();
    // The previous lists are kept so that, while the catalog is busy, the table and column lists
    // can be carried over unchanged.
    const QStringList previous = m_keywordLists;
    // Eight slots indexed by keyword set; only sets 0, 1, 4 and 5 are sent to the control below.
    m_keywordLists = QStringList(8, QString());
    if (m_options.m_editor.m_syntaxHighlighting) {
        QStringList reader = m_host.readerKeywords ? m_host.readerKeywords() : QStringList();
        const bool connected = m_host.connected && m_host.connected();
        // The configured keywords join the reader's keywords only while a connection exists.
        if (connected)
            reader += m_options.m_editor.m_keywords;
        // SCI_SETKEYWORDS takes one space-separated string per set; the words are lower-cased as
        // well.
        m_keywordLists[4] = reader.join(QLatin1Char(' ')).toLower();
        if (connected) {
            const QString driver = m_host.driverKeywords ? m_host.driverKeywords() : QString();
            if (!driver.isEmpty())
                m_keywordLists[5] = QLatin1Char(' ') + driver.toLower();
            // While the catalog is busy, the old table and column lists stay and the rebuild is
            // tried again after 250 ms, repeating until the catalog is free.
            if (busy) {
                m_keywordLists[0] = previous.value(0);
                m_keywordLists[1] = previous.value(1);
                m_highlightTimer->start(250);
            } else {
                if (m_host.columnNames)
                    m_keywordLists[0] = m_host.columnNames().join(QLatin1Char(' ')).toLower();
                if (m_host.tableNames)
                    m_keywordLists[1] = m_host.tableNames().join(QLatin1Char(' ')).toLower();
            }
        }
    }
    // With highlighting off, every set is sent empty, which clears the words highlighted before.
    for (int list : {0, 1, 4, 5})
        GetCtrl()->SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, list, m_keywordLists[list].toUtf8().constData());
    // Recolours the whole text (0 to -1 means up to the end) so that the new lists apply at once.
    GetCtrl()->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
}

QString CSQLView::GetRunText() const
{
    // The control's "has a selection" flag can lag behind typing over a selection: the selected
    // text itself decides.
    const QString selected = GetCtrl()->selectedText();
    return selected.isEmpty() ? GetCtrl()->text() : selected;
}

// Without a selection the whole text runs; otherwise the selection runs, with its start converted
// from the control's byte position to a character offset.
CScriptPart CSQLView::GetRunPart() const
{
    const QString selected = GetCtrl()->selectedText();
    if (selected.isEmpty())
        return CScriptPart::Whole(GetCtrl()->text());
    const long start = GetCtrl()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    return CScriptPart::Selection(selected, CharacterAt(start));
}

qsizetype CSQLView::CharacterAt(long bytePosition) const
{
    // Counts the characters of the text up to the byte position; a position of 0 or less gives 0.
    // Example: in "äbc", where ä takes two UTF-8 bytes, byte position 3 gives "äb", which is 2
    // characters.
    return bytePosition <= 0 ? 0 : GetCtrl()->text(0, int(bytePosition)).size();
}

long CSQLView::BytePositionOf(qsizetype characterPosition) const
{
    // The inverse of CharacterAt: the UTF-8 length of the first characterPosition characters, so
    // character 2 of "äbc" is byte 3.
    return long(GetCtrl()->text().left(characterPosition).toUtf8().size());
}

void CSQLView::OnRunStatement(bool toEnd)
{
    // During a run the splitter belongs to it.
    if (!m_host.run || !m_host.splitter || IsLocked())
        return;
    // The caret is a byte position; AtCaret takes a character offset and uses the splitter to find
    // the statement around it, or everything from it on with toEnd.
    const long caret = GetCtrl()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const CScriptPart part = CScriptPart::AtCaret(GetCtrl()->text(), CharacterAt(caret), *m_host.splitter, toEnd);
    m_host.run(part, 0);
    GetCtrl()->setFocus();
}

void CSQLView::MarkError(qsizetype begin, qsizetype end)
{
    // The run reports character offsets, which are converted to bytes; to is raised to from, so an
    // end before the begin gives an empty range.
    const long from = BytePositionOf(begin);
    const long to = qMax(from, BytePositionOf(end));
    QsciScintilla* ctrl = GetCtrl();
    const long firstLine = ctrl->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, from);
    const long lastLine = ctrl->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, to);
    // Every line the range touches gets an error arrow, so a statement over three lines shows
    // three arrows.
    for (long line = firstLine; line <= lastLine; ++line)
        ctrl->markerAdd(int(line), ErrorMarker);
    // Filling works on the current indicator, so the error indicator has to be chosen first.
    ctrl->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, ErrorIndicator);
    ctrl->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, from, to - from);
    // The flag enables the next-error command; only ClearErrors resets it.
    m_hasErrors = true;
    UpdateActions();
}

void CSQLView::ClearErrors()
{
    QsciScintilla* ctrl = GetCtrl();
    ctrl->markerDeleteAll(ErrorMarker);
    ctrl->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, ErrorIndicator);
    // Clears the indicator over the whole text, from 0 to the document's length in bytes.
    ctrl->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, ctrl->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    m_hasErrors = false;
    UpdateActions();
}

// Moves the caret to the start of the next squiggled stretch after the caret, wrapping once to the
// top; with none left it beeps and returns false.
bool CSQLView::OnNextError()
{
    QsciScintilla* ctrl = GetCtrl();
    const long length = ctrl->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // A nonzero indicator value at a byte position means that the position lies in a marked
    // stretch.
    const auto marked = [ctrl](long position) {
        return ctrl->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, ErrorIndicator, position) != 0;
    };
    const auto runEnd = [ctrl](long position) {
        // INDICATOREND gives the end of the run, marked or unmarked, that contains the position.
        return long(ctrl->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, ErrorIndicator, position));
    };
    // The start of the next marked stretch after `position`, leaving the one it stands in; -1 for none.
    const auto nextFrom = [&](long position) -> long {
        // Example: with the caret at 15 inside a marked stretch 10–20 and the next one at 30–35,
        // the first step jumps to 20, the second skips the gap to 30, and 30 is marked, so 30 is
        // returned.
        if (position < length && marked(position))
            position = runEnd(position);
        if (position < length && !marked(position))
            position = runEnd(position);
        // Position 0 is excluded here, so a stretch at the very start is found only by the
        // wrap-around below.
        return position > 0 && position < length && marked(position) ? position : -1;
    };
    long found = nextFrom(ctrl->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    // When nothing follows the caret, the search wraps to the top, taking a stretch that starts at
    // 0 directly.
    if (found < 0 && length > 0)
        found = marked(0) ? 0 : nextFrom(0);
    if (found < 0) {
        CZUserInterface::Current().Beep(CZReport::KindError);
        return false;
    }
    ctrl->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, found);
    return true;
}

void CSQLView::OnCheck()
{
    // Passes the same run part with mode 1 where the run timer passes 0, and without the run
    // delay.
    if (m_host.run)
        m_host.run(GetRunPart(), 1);
    GetCtrl()->setFocus();
}

void CSQLView::OnRun()
{
    // Only starts the timer: calling it again within the delay restarts the wait, so the script
    // runs once, and IsRunPending reports the wait.
    m_runTimer->start();
}

bool CSQLView::IsRunPending() const
{
    return m_runTimer->isActive();
}

void CSQLView::InsertText(const QString& text)
{
    if (GetCtrl()->hasSelectedText())
        GetCtrl()->replaceSelectedText(text);
    else
        GetCtrl()->insert(text);
}

// ODBC escape form {d'YYYY-MM-DD'} with zero-padded fields; TimeText and TimestampText build
// {t'HH:MM:SS'} and {ts'...'} the same way, in 24-hour time and without fractions of a second.
QString CSQLView::DateText(const QDateTime& now)
{
    const QDate d = now.date();
    return QString::asprintf("{d'%04d-%02d-%02d'}", d.year(), d.month(), d.day());
}

QString CSQLView::TimeText(const QDateTime& now)
{
    const QTime t = now.time();
    return QString::asprintf("{t'%02d:%02d:%02d'}", t.hour(), t.minute(), t.second());
}

QString CSQLView::TimestampText(const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    return QString::asprintf("{ts'%04d-%02d-%02d %02d:%02d:%02d'}", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

void CSQLView::OnSelectDateTime()
{
    CDateTimeDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = dialog.GetAsSQL();
    // An empty SQL text from the dialog inserts nothing.
    if (!text.isEmpty())
        InsertText(text);
}

bool CSQLView::IsDocumentDSN(const CZDSN& dsn) const
{
    // Data sources are compared by their string form, as in CSQLDoc::SetDSN; the result is false
    // without a document.
    return GetSQLDocument() && GetSQLDocument()->GetDSN().GetAsString() == dsn.GetAsString();
}

void CSQLView::OnConnected(const CZDSN& dsn)
{
    // Only a change to the document's own data source refreshes the keywords and actions and tells
    // the host.
    if (!IsDocumentDSN(dsn))
        return;
    UpdateSyntaxHighlighter();
    UpdateActions();
    if (m_host.connectionChanged)
        m_host.connectionChanged();
}

void CSQLView::OnDisconnected(const CZDSN& dsn)
{
    // Handled like a connection: both refresh the keyword lists and the actions for the new state.
    OnConnected(dsn);
}

void CSQLView::OnDSNAdded(const CZDSN& dsn)
{
    if (m_host.dsnAdded)
        m_host.dsnAdded(dsn);
}

void CSQLView::OnDSNRemoved(const CZDSN& dsn)
{
    if (m_host.dsnRemoved)
        m_host.dsnRemoved(dsn);
}

void CSQLView::OnPluginsChanged()
{
    if (m_host.pluginsChanged)
        m_host.pluginsChanged();
}

void CSQLView::OnTableAdded(const CZDSN&, CZODBCObject*)
{
    // Catalog changes only schedule a rebuild, so many table and column notifications in a row
    // cost one rebuild.
    ScheduleSyntaxHighlighter();
}

void CSQLView::OnTableUpdated(const CZDSN&, CZODBCObject*)
{
    ScheduleSyntaxHighlighter();
}

void CSQLView::OnTableRemoved(const CZDSN& dsn, CZODBCObject* object)
{
    // Only a table object is reported through the host's info callback; any other object still
    // schedules the rebuild.
    if (const auto* table = dynamic_cast<const CODBCTable*>(object); table && m_host.info) {
        m_host.info(QStringLiteral("Tabelle '%1' (%2) aus Datenquelle %3 gelöscht.")
                        .arg(table->GetTableName(), table->GetTableType(), dsn.GetDSN()));
    }
    ScheduleSyntaxHighlighter();
}

void CSQLView::OnColumnAdded(const CZDSN&, CZODBCObject*)
{
    ScheduleSyntaxHighlighter();
}

void CSQLView::OnColumnUpdated(const CZDSN&, CZODBCObject*)
{
    ScheduleSyntaxHighlighter();
}

void CSQLView::OnColumnRemoved(const CZDSN&, CZODBCObject*)
{
    ScheduleSyntaxHighlighter();
}

void CSQLView::ScheduleSyntaxHighlighter()
{
    m_highlightTimer->start();
}

bool CSQLView::IsSyntaxHighlighterPending() const
{
    return m_highlightTimer->isActive();
}

void CSQLView::OnComment()
{
    QsciScintilla* ctrl = GetCtrl();
    const long start = ctrl->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = ctrl->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    ctrl->beginUndoAction();
    if (start == end) {
        const long line = ctrl->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
        const long lineStart = ctrl->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        ctrl->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, lineStart, "--");
    } else {
        // The end first, so that the start position stays valid.
        ctrl->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, end, "*/");
        ctrl->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, start, "/*");
    }
    ctrl->endUndoAction();
}

int CSQLView::CaretLine() const
{
    int line = 0;
    int index = 0;
    GetCtrl()->getCursorPosition(&line, &index);
    return line;
}

void CSQLView::OnBookmarkSet()
{
    // A bookmark is added only when none is there, so a line never holds two.
    if (!(GetCtrl()->markersAtLine(CaretLine()) & (1 << BookmarkMarker)))
        GetCtrl()->markerAdd(CaretLine(), BookmarkMarker);
    UpdateActions();
}

void CSQLView::OnBookmarkDelete()
{
    GetCtrl()->markerDelete(CaretLine(), BookmarkMarker);
    UpdateActions();
}

bool CSQLView::OnBookmarkPrevious()
{
    // The search starts one line above the caret, so the caret's own bookmark is skipped; on the
    // first line there is nothing before it and the command beeps.
    const int line = CaretLine() - 1;
    const int found = line < 0 ? -1 : GetCtrl()->markerFindPrevious(line, 1 << BookmarkMarker);
    if (found < 0) {
        CZUserInterface::Current().Beep(CZReport::KindError);
        return false;
    }
    GetCtrl()->setCursorPosition(found, 0);
    return true;
}

bool CSQLView::OnBookmarkNext()
{
    // The search starts one line below the caret and does not wrap, so past the last bookmark the
    // command beeps.
    const int found = GetCtrl()->markerFindNext(CaretLine() + 1, 1 << BookmarkMarker);
    if (found < 0) {
        CZUserInterface::Current().Beep(CZReport::KindError);
        return false;
    }
    GetCtrl()->setCursorPosition(found, 0);
    return true;
}

void CSQLView::OnToggleLineEnds()
{
    GetCtrl()->setEolVisibility(!GetCtrl()->eolVisibility());
}

void CSQLView::OnToggleWhiteSpace()
{
    GetCtrl()->setWhitespaceVisibility(GetCtrl()->whitespaceVisibility() == QsciScintilla::WsInvisible
                                           ? QsciScintilla::WsVisible
                                           : QsciScintilla::WsInvisible);
}

void CSQLView::OnToggleLineNumbers()
{
    // The program's option: every view follows, and it is saved now, so the next start has it.
    m_options.m_editor.m_lineNumbers = GetCtrl()->marginWidth(0) == 0;
    // Only the editor group is saved.
    m_options.Save({&m_options.m_editor});
}

void CSQLView::OnCopyPath()
{
    if (GetDocument() && !GetDocument()->GetPathName().isEmpty())
        QApplication::clipboard()->setText(GetDocument()->GetPathName());
}

void CSQLView::OnOpenFolder()
{
    if (GetDocument() && !GetDocument()->GetPathName().isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(GetDocument()->GetPathName()).absolutePath()));
}

// Looks for the search text from the selection in the chosen direction and selects the match;
// false when there is no match or no search text.
bool CSQLView::Search()
{
    if (m_params.m_searchText.isEmpty())
        return false;
    QsciScintilla* ctrl = GetCtrl();
    const long start = ctrl->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long length = ctrl->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // A selection is the last match: the search goes on past its start. With nothing selected a
    // match right at the caret counts, or a text beginning with the word would never find it there.
    const long step = start == ctrl->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND) ? 0 : 1;
    int flags = 0;
    if (m_params.m_matchCase)
        flags |= QsciScintillaBase::SCFIND_MATCHCASE;
    if (m_params.m_wholeWord)
        flags |= QsciScintillaBase::SCFIND_WHOLEWORD;
    ctrl->SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, flags);
    // No wrap-around.
    if (m_params.m_searchUp) {
        // Searching up, the target runs backwards from just before the selection start down to 0;
        // qMax keeps the start at 0 or above.
        ctrl->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, qMax(0L, start - step));
        ctrl->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, 0);
    } else {
        // Searching down, the target runs from one past the selection start, capped at the length,
        // to the end.
        ctrl->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, qMin(length, start + step));
        ctrl->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, length);
    }
    const QByteArray text = m_params.m_searchText.toUtf8();
    // The length passed is the byte length of the UTF-8 text, since Scintilla searches bytes; the
    // result is the start byte of the match or -1.
    const long found = ctrl->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET, static_cast<unsigned long>(text.size()),
                                           text.constData());
    if (found < 0)
        return false;
    const long end = ctrl->SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
    // Selecting the match makes it the point the next search continues from.
    ctrl->SendScintilla(QsciScintillaBase::SCI_SETSEL, found, end);
    return true;
}

void CSQLView::OnReplace()
{
    m_params.m_owner = this;
    // Without a dialog host, no replace dialog is shown.
    if (CSearchDialogHost* host = CSearchSpace::GetDialogHost())
        host->ShowReplaceFor(*this);
}

// Recomputes the enabled states from the connection, the read-only flag, the text length, the
// caret line's bookmark, the error flag and the document path; it runs on caret and text changes
// and before the context menu opens.
void CSQLView::UpdateActions()
{
    const bool connected = IsConnected();
    for (const char* name : {"table", "columns", "driverKeyword"})
        FindAction(QString::fromLatin1(name))->setEnabled(connected);
    // Snippets are kept per database product: a driver that names none has no snippets to offer.
    FindAction(QStringLiteral("snippet"))
        ->setEnabled(connected && m_host.dbmsName && !m_host.dbmsName().isEmpty());
    FindAction(QStringLiteral("paste"))->setEnabled(!GetCtrl()->isReadOnly());
    // "find" is added by CSearchActions, not by this file's own list.
    FindAction(QStringLiteral("find"))->setEnabled(GetCtrl()->length() > 0);
    FindAction(QStringLiteral("replace"))->setEnabled(GetCtrl()->length() > 0 && !GetCtrl()->isReadOnly());
    // Set and delete exclude each other for the caret line.
    const bool marked = GetCtrl()->markersAtLine(CaretLine()) & (1 << BookmarkMarker);
    FindAction(QStringLiteral("bookmarkSet"))->setEnabled(!marked);
    FindAction(QStringLiteral("bookmarkDelete"))->setEnabled(marked);
    FindAction(QStringLiteral("nextError"))->setEnabled(m_hasErrors);
    const bool hasPath = GetDocument() && !GetDocument()->GetPathName().isEmpty();
    FindAction(QStringLiteral("copyPath"))->setEnabled(hasPath);
    FindAction(QStringLiteral("openFolder"))->setEnabled(hasPath);
}

bool CSQLView::IsConnected() const
{
    return m_host.connected && m_host.connected();
}

void CSQLView::BuildContextMenu()
{
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("editorMenu"));
    // An empty name adds a separator; any other name is looked up with FindAction.
    const auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (*name)
                menu->addAction(FindAction(QString::fromLatin1(name)));
            else
                menu->addSeparator();
        }
    };
    add(m_contextMenu, {"check", "run", ""});
    QMenu* insert = m_contextMenu->addMenu(QStringLiteral("Einfügen"));
    insert->setObjectName(QStringLiteral("insertMenu"));
    add(insert, {"makro", "odbcKeyword", "driverKeyword", "table", "columns", "snippet"});
    CSavedQueryMenu::Host queries;
    queries.configFile = [this] { return m_options.GetConfigFile(); };
    // The saved-query submenu gets its data through callbacks; its product is empty without a
    // connection or without a database name from the host.
    queries.product = [this] { return IsConnected() && m_host.dbmsName ? m_host.dbmsName() : QString(); };
    queries.insert = [this](const QString& text) {
        InsertText(text);
        GetCtrl()->setFocus();
    };
    queries.dialogParent = this;
    insert->addMenu(new CSavedQueryMenu(queries, insert));
    add(insert, {"", "date", "time", "timestamp", "dateTimeDialog"});
    add(m_contextMenu, {"", "undo", "redo", "", "cut", "copy", "paste", "selectAll", "", "find", "findNext",
                        "findPrevious", "replace", "goToLine", "", "comment"});
    QMenu* bookmarks = m_contextMenu->addMenu(QStringLiteral("Lesezeichen"));
    add(bookmarks, {"bookmarkSet", "bookmarkDelete", "bookmarkPrevious", "bookmarkNext"});
    add(m_contextMenu, {"", "lineEnds", "whiteSpace", "lineNumbers"});
    connect(GetCtrl(), &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        UpdateActions();
        // Paste follows CanPaste here, while UpdateActions bases it only on the read-only flag.
        FindAction(QStringLiteral("paste"))->setEnabled(CanPaste());
        m_contextMenu->popup(GetCtrl()->mapToGlobal(position));
    });
}

void CSQLView::OnCharacterAdded(int)
{
    // Each typed character offers completion without an explicit request.
    ShowCompletion(false);
}

bool CSQLView::ShowCompletion(bool onRequest)
{
    // The last list is cleared first, so a refused or empty completion leaves no stale list
    // behind.
    m_lastCompletion = CCodeCompletion::List();
    if (!m_options.m_editor.m_codeCompletion || !GetDocument())
        return false;
    QsciScintilla* ctrl = GetCtrl();
    QString before;
    // With a selection, the text before the caret stays empty.
    if (!ctrl->hasSelectedText()) {
        int line = 0;
        int index = 0;
        ctrl->getCursorPosition(&line, &index);
        before = ctrl->text(line).left(index);
    }
    const bool connected = IsConnected();
    CCodeCompletion::Sources sources;
    sources.makroKeys = [] {
        QStringList keys;
        LE::MAKROS::GetMakroList(keys);
        return keys;
    };
    // Catalog sources are given only with a connection; without one, completion can offer macros
    // and keywords only.
    if (connected) {
        sources.tables = m_host.tableNames;
        if (m_host.tableColumns)
            sources.columns = [this](const QString& table) { return m_host.tableColumns(table, false); };
        sources.schemaColumns = m_host.schemaTableColumns;
        sources.knownColumns = m_host.columnNames;
        sources.quote = m_host.identifierQuote ? m_host.identifierQuote() : QString();
        sources.statement = [ctrl] {
            const QByteArray text = ctrl->text().toUtf8();
            const long caret = ctrl->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
            // The caret's byte offset becomes a character offset through the UTF-8 copy: in "äx"
            // with the caret at byte 2, left(2) is "ä", which is 1 character.
            return CTableAliases::StatementAt(QString::fromUtf8(text), int(QString::fromUtf8(text.left(caret)).size()));
        };
    }
    sources.keywords = [this, connected] {
        QStringList words = m_host.readerKeywords ? m_host.readerKeywords() : QStringList();
        if (connected)
            words += m_options.m_editor.m_keywords;
        return words;
    };
    return ShowList(CCodeCompletion::Find(before, onRequest, sources));
}

bool CSQLView::ShowList(const CCodeCompletion::List& list)
{
    m_lastCompletion = list;
    QsciScintilla* ctrl = GetCtrl();
    const QByteArray typed = list.typed.toUtf8();
    // The start of the typed prefix in bytes is the caret minus the prefix's UTF-8 length: the
    // caret at 10 with "sel" typed gives 7.
    const long at = ctrl->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) - typed.size();
    // Nothing is shown for an empty list or when the prefix start lies on no screen, see
    // IsOnScreen.
    if (list.IsEmpty() || !IsOnScreen(at))
        return false;
    ctrl->SendScintilla(QsciScintillaBase::SCI_AUTOCSETIGNORECASE, 1);
    ctrl->SendScintilla(QsciScintillaBase::SCI_AUTOCSHOW, static_cast<unsigned long>(typed.size()),
                        list.entries.join(QLatin1Char('\n')).toUtf8().constData());
    return true;
}

bool CSQLView::IsOnScreen(long position) const
{
    // The editor places its pop-ups by the screen under the position and fails without one.
    QsciScintilla* ctrl = GetCtrl();
    // The position's point in viewport coordinates is mapped to global coordinates to look up the
    // screen under it.
    const int x = int(ctrl->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = int(ctrl->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    return QGuiApplication::screenAt(ctrl->viewport()->mapToGlobal(QPoint(x, y))) != nullptr;
}

// Gives the value of a macro found within DwellReach characters on either side of the position, or
// an empty string.
QString CSQLView::CallTipAt(int position) const
{
    if (position < 0)
        return QString();
    QsciScintilla* ctrl = GetCtrl();
    // Characters, not bytes: a cut through a character of several bytes would garble the text.
    const int from = int(ctrl->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE, position, -DwellReach));
    int to = int(ctrl->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE, position, DwellReach));
    // POSITIONRELATIVE answers 0 when the step leaves the text; from is then simply 0, and to
    // becomes the length of the text.
    if (to <= 0)
        to = int(ctrl->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    QString around;
    if (!GetText(from, to, around))
        return QString();
    QStringList keys;
    LE::MAKROS::GetMakroList(keys);
    const QString key = CCodeCompletion::MakroIn(around, keys);
    return key.isEmpty() ? QString() : LE::MAKROS::Makro(key, QString());
}

void CSQLView::OnDwellStart(int position, int, int)
{
    const QString tip = CallTipAt(position);
    // The tip is shown only when it has text and the position lies on a screen.
    if (!tip.isEmpty() && IsOnScreen(position))
        GetCtrl()->SendScintilla(QsciScintillaBase::SCI_CALLTIPSHOW, position, tip.toUtf8().constData());
}

void CSQLView::OnInsertMakro()
{
    QString key;
    if (LE::MAKROS::SelectMakro(this, key) && !key.isEmpty())
        InsertText(key);
}

void CSQLView::InsertWordFrom(const QStringList& words, const QString& caption)
{
    CZStringArrayDlg dialog(words, QString(), caption, this);
    if (dialog.exec() == QDialog::Accepted && !dialog.GetSelectedEntry().isEmpty())
        InsertText(dialog.GetSelectedEntry());
}

void CSQLView::OnInsertOdbcKeyword()
{
    InsertWordFrom(m_options.m_editor.m_keywords, QStringLiteral("ODBC Keywords"));
}

void CSQLView::OnInsertDriverKeyword()
{
    if (!IsConnected() || !m_host.driverKeywords)
        return;
    // The driver's keywords come as one space-separated string, which is split into words without
    // the empty ones.
    InsertWordFrom(m_host.driverKeywords().split(QLatin1Char(' '), Qt::SkipEmptyParts), QStringLiteral("Driver Keywords"));
}

void CSQLView::OnInsertTable()
{
    if (!IsConnected() || !m_host.tableNames)
        return;
    // With an empty typed prefix, the sorted table names pop up at the caret as a completion list.
    CCodeCompletion::List list{m_host.tableNames(), QString()};
    CCodeCompletion::Sort(list.entries);
    ShowList(list);
}

// Example: prefix "t" with columns a and b and no quote gives "t.a,t.b"; an empty prefix gives
// "a,b".
QString CSQLView::ColumnListText(const QString& prefix, const QStringList& columns,
                                 const std::function<QString(const QString&)>& quote)
{
    QStringList parts;
    for (const QString& column : columns) {
        const QString name = quote ? quote(column) : column;
        parts.append(prefix.isEmpty() ? name : QStringLiteral("%1.%2").arg(prefix, name));
    }
    return parts.join(QLatin1Char(','));
}

void CSQLView::OnInsertColumns()
{
    if (!IsConnected() || !m_host.tableNames || !m_host.tableColumns)
        return;
    CSelectColumnsDlg::Catalog catalog;
    catalog.tables = m_host.tableNames;
    catalog.columns = m_host.tableColumns;
    catalog.rereadTables = m_host.rereadTables;
    CSelectColumnsDlg dialog(catalog, LE::MAKROS::Makro(QStringLiteral("$(.TableName)")),
                             &m_options.m_schemaBrowser, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto quote = m_host.quoteIdentifier;
    // The alias stands for the table; either way the columns say where they come from.
    const QString prefix = !dialog.GetAlias().isEmpty() ? dialog.GetAlias()
                           : quote                      ? quote(dialog.GetTable())
                                                        : dialog.GetTable();
    InsertText(ColumnListText(prefix, dialog.GetColumns(), quote));
}

void CSQLView::OnInsertSnippet()
{
    // A static empty manager gives the dialog something to list when the host has no snippets.
    static const CSqlSnippetManager none;
    CSelectSqlSnippetDlg dialog(m_host.snippets ? *m_host.snippets : none,
                                m_host.dbmsName ? m_host.dbmsName() : QString(), this);
    if (dialog.exec() == QDialog::Accepted && !dialog.GetText().isEmpty())
        InsertText(dialog.GetText());
}

void CSQLView::OnGoToLine()
{
    // The dialog offers the caret's line counted from 1, with at least one line as the maximum.
    CGotoLineDlg dialog(CaretLine() + 1, qMax(1, GetCtrl()->lines()), this);
    if (dialog.exec() == QDialog::Accepted)
        GoToLine(dialog.GetLine());
}

void CSQLView::GoToLine(int line)
{
    // Clamps the line to the range 1 to the line count, then converts it to the control's lines
    // counted from 0: 0 goes to the first line, and 999 in a 50-line text goes to index 49, the
    // last line.
    const int target = qBound(1, line, qMax(1, GetCtrl()->lines())) - 1;
    GetCtrl()->setCursorPosition(target, 0);
    GetCtrl()->ensureLineVisible(target);
    GetCtrl()->setFocus();
}
