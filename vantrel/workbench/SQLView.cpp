/*
 * Runs and edits VTL-SL scripts in a QScintilla editor tied to a CSQLDoc, with the window's
 * services reached only through the Host callbacks. The constructor wires two single-shot timers,
 * the named QActions and the editor's signals; OnInitialUpdate then sets up fonts, margins and
 * markers and does the first colouring. Data source notifications either rebuild the keyword lists
 * at once (connect, disconnect) or schedule one rebuild through the zero-delay timer (catalog
 * news). Running goes through the 100 ms timer, checking does not. Bookmarks are markers of number
 * BookmarkMarker in symbol margin 1, and UpdateActions keeps the bookmark and path commands
 * enabled to match the caret line and document.
 */
#include "workbench/SQLView.h"

#include "engine/Report.h"
#include "engine/UserInterface.h"
#include "catalog/ODBCTableObjects.h"
#include "shell/DateTimeDlg.h"
#include "workbench/SQLDoc.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

namespace {
// Marker number used for bookmarks; the bit 1 << BookmarkMarker selects it in margin masks and in
// markersAtLine results.
constexpr int BookmarkMarker = 0;
constexpr int LineNumberWidth = 48;
constexpr int RunDelay = 100;
}

CSQLView::CSQLView(CSQLDoc* document, const Host& host, const COptionsEditor& options, QWidget* parent)
    : CZSciView(document, parent), m_host(host), m_options(options), m_runTimer(new QTimer(this)),
      m_highlightTimer(new QTimer(this))
{
    // Interval 0 fires once control returns to the event loop, so a burst of catalog notifications
    // in one pass rebuilds the keyword lists only once.
    m_highlightTimer->setSingleShot(true);
    m_highlightTimer->setInterval(0);
    connect(m_highlightTimer, &QTimer::timeout, this, [this] { UpdateSyntaxHighlighter(); });
    // Because the timer is single-shot and start() restarts it, pressing F5 twice within 100 ms
    // runs the script only once.
    m_runTimer->setSingleShot(true);
    m_runTimer->setInterval(RunDelay);
    connect(m_runTimer, &QTimer::timeout, this, [this] {
        // Second argument 0 asks for a real run, where OnCheck passes 1; the text is read when the
        // timer fires, not when F5 was pressed.
        if (m_host.run)
            m_host.run(GetRunText(), 0);
        GetCtrl()->setFocus();
    });
    if (document) {
        connect(document, &CSQLDoc::DSNChanged, this, [this] { UpdateSyntaxHighlighter(); });
        // Replaces the whole editor text; with run set, execution goes through the same delayed
        // path as F5.
        connect(document, &CSQLDoc::StartTextChanged, this, [this](const QString& text, bool run) {
            GetCtrl()->setText(text);
            if (run)
                OnRun();
        });
    }

    // The order of these calls is the order of the context menu (ActionsContextMenu). The object
    // names are the keys that FindAction and UpdateActions look up.
    AddAction(QStringLiteral("check"), QStringLiteral("Prüfen"), QKeySequence(Qt::Key_F7), [this] { OnCheck(); });
    AddAction(QStringLiteral("run"), QStringLiteral("Ausführen"), QKeySequence(Qt::Key_F5), [this] { OnRun(); });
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
    AddAction(QStringLiteral("lineEnds"), QStringLiteral("&Zeilenumbrücke anzeigen"), QKeySequence(),
              [this] { OnToggleLineEnds(); });
    AddAction(QStringLiteral("whiteSpace"), QStringLiteral("&Leerstelle anzeigen"), QKeySequence(),
              [this] { OnToggleWhiteSpace(); });
    AddAction(QStringLiteral("lineNumbers"), QStringLiteral("Zeilennummern"), QKeySequence(),
              [this] { OnToggleLineNumbers(); });
    AddAction(QStringLiteral("copyPath"), QStringLiteral("Vollständigen Pfad kopieren"), QKeySequence(),
              [this] { OnCopyPath(); });
    AddAction(QStringLiteral("openFolder"), QStringLiteral("Enthaltenen Ordner öffnen"), QKeySequence(),
              [this] { OnOpenFolder(); });
    // A selection becomes the search text only when it is non-empty and within one line; otherwise
    // the previous search text is kept.
    AddAction(QStringLiteral("find"), QStringLiteral("&Suchen..."), QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        const QString selected = GetCtrl()->selectedText();
        if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r')))
            m_params.m_searchText = selected;
        Start(this);
    });
    AddAction(QStringLiteral("findNext"), QStringLiteral("&Weitersuchen"), QKeySequence(Qt::Key_F3),
              [this] { SearchNext(); });
    connect(GetCtrl(), &QsciScintilla::cursorPositionChanged, this, [this] { UpdateActions(); });
    // The margin number is ignored and the clicked line's bookmark is toggled, so a click on a
    // marked line removes it and a click on any other line adds it.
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
    // The constructor only accepts a CSQLDoc, so the downcast relies on the document passed there;
    // without a document it returns null.
    return static_cast<CSQLDoc*>(GetDocument());
}

QAction* CSQLView::AddAction(const QString& name, const QString& text, const QKeySequence& key,
                             const std::function<void()>& slot)
{
    // The view becomes the action's parent, so FindAction finds it as a child and it lives as long
    // as the view.
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(key);
    // Shortcuts fire only while focus is in this view or its children, so several open script
    // views can share F5, F7 and the rest without conflict.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
    return action;
}

QAction* CSQLView::FindAction(const QString& name) const
{
    // Returns null for a name never passed to AddAction; UpdateActions uses the result directly,
    // so the names it asks for must match those registered in the constructor.
    return findChild<QAction*>(name);
}

void CSQLView::OnInitialUpdate()
{
    CZSciView::OnInitialUpdate();
    // The font is set on the lexer, not on the control, because the lexer's styles decide how text
    // is drawn.
    QFont font(m_options.m_font.faceName);
    font.setStyleHint(QFont::TypeWriter);
    // The stored height counts pixels at 96 dots per inch; the editor takes points.
    if (m_options.m_font.height != 0)
        font.setPointSize(qMax(6, (qAbs(m_options.m_font.height) * 72 + 48) / 96));
    GetLexer()->setDefaultFont(font);
    GetLexer()->setFont(font);
    GetLexer()->setDefaultColor(Qt::black);
    GetLexer()->setDefaultPaper(Qt::white);
    // Bookmarks sit in the symbol margin 1.
    GetCtrl()->setMarginType(1, QsciScintilla::SymbolMargin);
    GetCtrl()->setMarginWidth(1, 16);
    GetCtrl()->setMarginSensitivity(1, true);
    // The mask lets only bookmark markers show in this margin.
    GetCtrl()->setMarginMarkerMask(1, 1 << BookmarkMarker);
    // Defined through the control so that it counts the marker as allocated.
    GetCtrl()->markerDefine(QsciScintilla::Circle, BookmarkMarker);
    GetCtrl()->setMarkerForegroundColor(Qt::black, BookmarkMarker);
    GetCtrl()->setMarkerBackgroundColor(QColor(0, 128, 255), BookmarkMarker);
    GetCtrl()->setMarginType(0, QsciScintilla::NumberMargin);
    // Width 0 hides the line number margin; OnToggleLineNumbers uses that same width test to read
    // the current state.
    GetCtrl()->setMarginWidth(0, m_options.m_lineNumbers ? LineNumberWidth : 0);
    GetCtrl()->setContextMenuPolicy(Qt::ActionsContextMenu);
    UpdateSyntaxHighlighter();
    UpdateActions();
}

void CSQLView::UpdateSyntaxHighlighter()
{
    // A pending scheduled rebuild would only repeat this work, so it is cancelled.
    m_highlightTimer->stop();
    // Eight slots indexed by the lexer's keyword set number; only sets 0, 1, 4 and 5 are filled
    // and sent, and the rest stay empty for GetKeywordLists.
    m_keywordLists = QStringList(8, QString());
    // With highlighting off, all four sets are sent empty, which clears keywords set earlier.
    if (m_options.m_syntaxHighlighting) {
        QStringList reader = m_host.readerKeywords ? m_host.readerKeywords() : QStringList();
        const bool connected = m_host.connected && m_host.connected();
        // The configured extra keywords and every catalog-based list are added only while the host
        // reports a connection.
        if (connected)
            reader += m_options.m_keywords;
        m_keywordLists[4] = reader.join(QLatin1Char(' ')).toLower();
        if (connected) {
            const QString driver = m_host.driverKeywords ? m_host.driverKeywords() : QString();
            if (!driver.isEmpty())
                m_keywordLists[5] = QLatin1Char(' ') + driver.toLower();
            if (m_host.columnNames)
                m_keywordLists[0] = m_host.columnNames().join(QLatin1Char(' ')).toLower();
            if (m_host.tableNames)
                m_keywordLists[1] = m_host.tableNames().join(QLatin1Char(' ')).toLower();
        }
    }
    // Each list is sent as one blank-separated UTF-8 string; Scintilla copies it, so the temporary
    // byte array may go away after the call.
    for (int list : {0, 1, 4, 5})
        GetCtrl()->SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, list, m_keywordLists[list].toUtf8().constData());
    // Restyles the whole document (0 to -1) so the new keyword sets apply to text that is already
    // styled.
    GetCtrl()->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
}

QString CSQLView::GetRunText() const
{
    return GetCtrl()->hasSelectedText() ? GetCtrl()->selectedText() : GetCtrl()->text();
}

void CSQLView::OnCheck()
{
    // Runs at once with the check flag 1, unlike OnRun, and hands focus back to the editor
    // afterwards.
    if (m_host.run)
        m_host.run(GetRunText(), 1);
    GetCtrl()->setFocus();
}

void CSQLView::OnRun()
{
    // Defers the run by RunDelay; IsRunPending reports true until the timer fires.
    m_runTimer->start();
}

bool CSQLView::IsRunPending() const
{
    return m_runTimer->isActive();
}

void CSQLView::InsertText(const QString& text)
{
    // Replaces the selection if there is one, otherwise inserts at the caret.
    if (GetCtrl()->hasSelectedText())
        GetCtrl()->replaceSelectedText(text);
    else
        GetCtrl()->insert(text);
}

QString CSQLView::DateText(const QDateTime& now)
{
    const QDate d = now.date();
    // ODBC escape for a date literal, zero-padded in the form {d'YYYY-MM-DD'}.
    return QString::asprintf("{d'%04d-%02d-%02d'}", d.year(), d.month(), d.day());
}

QString CSQLView::TimeText(const QDateTime& now)
{
    const QTime t = now.time();
    // ODBC time escape with whole seconds only: 9:05:03.750 becomes {t'09:05:03'}, and
    // milliseconds are dropped.
    return QString::asprintf("{t'%02d:%02d:%02d'}", t.hour(), t.minute(), t.second());
}

QString CSQLView::TimestampText(const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    // ODBC timestamp escape, combining the date and time formats above.
    return QString::asprintf("{ts'%04d-%02d-%02d %02d:%02d:%02d'}", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

void CSQLView::OnSelectDateTime()
{
    CDateTimeDlg dialog(this);
    // Cancelling the dialog leaves the text unchanged, and so does an empty SQL literal from it.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = dialog.GetAsSQL();
    if (!text.isEmpty())
        InsertText(text);
}

bool CSQLView::IsDocumentDSN(const CZDSN& dsn) const
{
    // Data sources are compared by their string form, and without a document no data source
    // matches.
    return GetSQLDocument() && GetSQLDocument()->GetDSN().GetAsString() == dsn.GetAsString();
}

void CSQLView::OnConnected(const CZDSN& dsn)
{
    if (!IsDocumentDSN(dsn))
        return;
    // The rebuild runs before the host is told, so keyword colouring already matches the new
    // connection state.
    UpdateSyntaxHighlighter();
    if (m_host.connectionChanged)
        m_host.connectionChanged();
}

void CSQLView::OnDisconnected(const CZDSN& dsn)
{
    // Disconnecting needs the same work as connecting, because UpdateSyntaxHighlighter asks the
    // host whether a connection is open.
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

void CSQLView::OnTableAdded(const CZDSN&, CZODBCObject*)
{
    ScheduleSyntaxHighlighter();
}

void CSQLView::OnTableUpdated(const CZDSN&, CZODBCObject*)
{
    ScheduleSyntaxHighlighter();
}

void CSQLView::OnTableRemoved(const CZDSN& dsn, CZODBCObject* object)
{
    // Only table objects are reported, and only when the host supplies info; the rebuild is
    // scheduled in every case.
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
    // Positions are byte offsets in the document, as Scintilla uses them.
    const long start = ctrl->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = ctrl->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    // Grouped so that a single undo removes both inserted markers.
    ctrl->beginUndoAction();
    if (start == end) {
        const long line = ctrl->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
        const long lineStart = ctrl->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        // With no selection, the caret line is commented with "--" at column 0, whatever the
        // caret's column.
        ctrl->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, lineStart, "--");
    } else {
        // The end first, so that the start position stays valid.
        ctrl->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, end, "*/");
        ctrl->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, start, "/*");
    }
    ctrl->endUndoAction();
}

// Zero-based line of the caret; the column is discarded.
int CSQLView::CaretLine() const
{
    int line = 0;
    int index = 0;
    GetCtrl()->getCursorPosition(&line, &index);
    return line;
}

void CSQLView::OnBookmarkSet()
{
    // Scintilla allows the same marker more than once on a line, and markerDelete removes one copy
    // per call, so this check keeps one delete enough to clear a bookmark.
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
    const int line = CaretLine() - 1;
    const int found = line < 0 ? -1 : GetCtrl()->markerFindPrevious(line, 1 << BookmarkMarker);
    if (found < 0) {
        CZUserInterface::Current().Beep(CZReport::KindError);
        return false;
    }
    // Moves the caret to column 0 of the found line; there is no wrap-around, so at the first
    // bookmark a further step beeps.
    GetCtrl()->setCursorPosition(found, 0);
    return true;
}

bool CSQLView::OnBookmarkNext()
{
    // Starts below the caret line; when no marked line follows, markerFindNext gives -1 and the
    // error beep sounds.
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
    // The new state is the opposite of what the margin shows now: width 0 means numbers were
    // hidden.
    m_options.m_lineNumbers = GetCtrl()->marginWidth(0) == 0;
    GetCtrl()->setMarginWidth(0, m_options.m_lineNumbers ? LineNumberWidth : 0);
    // Persists this view's copy of the editor options so the choice outlives the session.
    m_options.Save();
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

bool CSQLView::Search()
{
    // An empty search text never matches, so nothing is searched.
    if (m_params.m_searchText.isEmpty())
        return false;
    QsciScintilla* ctrl = GetCtrl();
    const long start = ctrl->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long length = ctrl->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    int flags = 0;
    if (m_params.m_matchCase)
        flags |= QsciScintillaBase::SCFIND_MATCHCASE;
    if (m_params.m_wholeWord)
        flags |= QsciScintillaBase::SCFIND_WHOLEWORD;
    // Search flags apply to later SCI_SEARCHINTARGET calls, so they are set before every search.
    ctrl->SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, flags);
    // Just after the selection's start downwards, just before it upwards; no wrap-around.
    if (m_params.m_searchUp) {
        // A target whose start lies after its end makes Scintilla search backwards; starting one
        // before the selection start skips a match beginning there.
        ctrl->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, qMax(0L, start - 1));
        ctrl->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, 0);
    } else {
        // Starting one past the selection start skips the match that is already selected: with
        // "abc" selected at 10..13, the search resumes at 11.
        ctrl->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, qMin(length, start + 1));
        ctrl->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, length);
    }
    const QByteArray text = m_params.m_searchText.toUtf8();
    // The length is given in bytes of the UTF-8 form, not in QString characters, which can differ
    // for non-ASCII text.
    const long found = ctrl->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET, static_cast<unsigned long>(text.size()),
                                           text.constData());
    if (found < 0)
        return false;
    // After a successful search the target is the match, so its end bounds the new selection.
    const long end = ctrl->SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
    ctrl->SendScintilla(QsciScintillaBase::SCI_SETSEL, found, end);
    return true;
}

void CSQLView::UpdateActions()
{
    // The two bookmark commands exclude each other: on a marked line only delete is enabled,
    // elsewhere only set.
    const bool marked = GetCtrl()->markersAtLine(CaretLine()) & (1 << BookmarkMarker);
    FindAction(QStringLiteral("bookmarkSet"))->setEnabled(!marked);
    FindAction(QStringLiteral("bookmarkDelete"))->setEnabled(marked);
    // Copying the path and opening the folder need a saved file, so an unsaved document disables
    // both.
    const bool hasPath = GetDocument() && !GetDocument()->GetPathName().isEmpty();
    FindAction(QStringLiteral("copyPath"))->setEnabled(hasPath);
    FindAction(QStringLiteral("openFolder"))->setEnabled(hasPath);
}
