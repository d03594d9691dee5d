// The SQL editor view: text in and out as UTF-8, the helpers derived views rely on, the script
// view's inserts, comments and bookmarks.
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include "ui/editor/ZSciDoc.h"
#include "ui/editor/ZSciPrinter.h"
#include "ui/editor/ZSciView.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

namespace {

// Types text as a keyboard would, also beyond ASCII.
void TypeText(QWidget* widget, const QString& text)
{
    // Each QChar goes out as its own press and release with key code 0 and the character as the
    // event text, so the control takes letters such as ä from the text rather than from a key
    // code.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened yields a marker that matches no expected bytes; returning an
    // empty array would let the "empty" case pass for a missing file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(Editor, SavesTheControlsBytesAndLoadsThemBack)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    QByteArray big;
    // Ten thousand bytes cycling through a to z: byte 0 is 'a', byte 25 is 'z', byte 26 is 'a'
    // again.
    for (int i = 0; i < 10000; ++i)
        big.append(char('a' + i % 26));
    // Each case is written raw, opened, then saved to a second path, and the saved bytes must
    // equal the written ones exactly, including an empty file and bytes that are not valid UTF-8.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"umlauts", QByteArray("SELECT 'Grüße' FROM \"Bäume\";\n")},
        {"three pieces", big},
        // Not UTF-8: the bytes survive unchanged, as they came.
        {"latin1", QByteArray("SELECT '\xe4\xf6\xfc';")},
    };
    for (const Case& c : cases) {
        CZSciDoc doc;
        CZSciView view(&doc);
        const QString in = dir.filePath(QStringLiteral("in_%1.sql").arg(QString::fromLatin1(c.name)));
        const QString out = dir.filePath(QStringLiteral("out_%1.sql").arg(QString::fromLatin1(c.name)));
        QFile file(in);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        QString error;
        ASSERT_TRUE(doc.OnOpenDocument(in, error)) << error.toStdString();
        // Loading a file must not count as an edit.
        EXPECT_FALSE(doc.IsModified()) << c.name;
        ASSERT_TRUE(doc.OnSaveDocument(out, error)) << error.toStdString();
        EXPECT_EQ(ReadAll(out), c.bytes) << c.name;
    }
}

TEST(Editor, TypedUmlautsAreSavedAsUtf8AndMarkTheDocumentModified)
{
    QTemporaryDir dir;
    CZSciDoc doc;
    CZSciView view(&doc);
    view.show();
    EXPECT_FALSE(doc.IsModified());
    TypeText(view.GetCtrl(), QStringLiteral("äö"));
    EXPECT_TRUE(doc.IsModified());
    QString error;
    ASSERT_TRUE(doc.OnSaveDocument(dir.filePath(QStringLiteral("u.sql")), error));
    // U+00E4 and U+00F6 take two UTF-8 bytes each, so the file holds exactly four bytes, with
    // nothing before or after them.
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("u.sql"))), QByteArray("\xc3\xa4\xc3\xb6"));
    // A successful save clears the modified state that typing set.
    EXPECT_FALSE(doc.IsModified());
}

TEST(Editor, InputEqualsLooksAtTheCharactersBeforeTheCaret)
{
    CZSciDoc doc;
    CZSciView view(&doc);
    view.show();
    TypeText(view.GetCtrl(), QStringLiteral("x Größe select"));
    // The text before the caret is "x Größe select"; the match ignores case, so "SELECT" matches
    // the typed "select" and "größe" matches "Größe".
    EXPECT_TRUE(view.InputEquals(QStringLiteral("SELECT")));
    EXPECT_TRUE(view.InputEquals(QStringLiteral("größe select")));
    EXPECT_FALSE(view.InputEquals(QStringLiteral("FROM")));
    // A word longer than all the text before the caret gives false rather than a partial match.
    EXPECT_FALSE(view.InputEquals(QStringLiteral("a very long word beyond the start")));
    // Only the last character before the caret counts: it is 't', which is in "tx" but not in "s".
    EXPECT_TRUE(view.InputEqualsOnOf(QStringLiteral("tx")));
    EXPECT_FALSE(view.InputEqualsOnOf(QStringLiteral("s")));
    view.GetCtrl()->setSelection(0, 0, 0, 3);
    // With a selection from column 0 to 3 the match fails, although "x G" is exactly what precedes
    // the caret.
    EXPECT_FALSE(view.InputEquals(QStringLiteral("x G")));
    QString text;
    // An empty range gives false.
    EXPECT_FALSE(view.GetText(5, 5, text));
    // Positions are UTF-8 byte offsets: "x " takes bytes 0 to 1, and "Größe" takes 7 bytes because
    // ö and ß are two bytes each, so it spans 2 to 9.
    ASSERT_TRUE(view.GetText(2, 9, text));
    EXPECT_EQ(text, QStringLiteral("Größe"));
}

TEST(Editor, PrintHeaderAndFooterTexts)
{
    EXPECT_EQ(CZSciPrinter::FooterText(3), QStringLiteral("Seite 3"));
    EXPECT_TRUE(CZSciPrinter::HeaderText(QStringLiteral("a.sql"), QDateTime::currentDateTime())
                    .startsWith(QStringLiteral("a.sql - Gedruckt am ")));
    // An invalid QDateTime still yields a header, with Qt's text for an invalid value after the
    // prefix.
    EXPECT_EQ(CZSciPrinter::HeaderText(QStringLiteral("a.sql"), QDateTime()),
              QStringLiteral("a.sql - Gedruckt am Invalid DateTime"));
}

class ScriptView : public ::testing::Test
{
protected:
    // The view is initialised before it is shown, and the window is made active with focus on the
    // control so that actions and key handling behave as in use.
    ScriptView() : view(&doc, CSQLView::Host{}, options)
    {
        view.OnInitialUpdate();
        view.show();
        QApplication::setActiveWindow(&view);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        view.GetCtrl()->setFocus();
    }
    QsciScintilla* ctrl() const { return view.GetCtrl(); }
    // Members are built in declaration order, so options and doc exist before view, whose
    // constructor takes both.
    COptionsManager options;
    CSQLDoc doc;
    CSQLView view;
};

TEST_F(ScriptView, CommentingOutALineOrASelection)
{
    ctrl()->setText(QStringLiteral("0123456789abcdefghijKLMN\nzweite Zeile"));
    // Selects "abcdefghij" (positions 10 to 20), which OnComment wraps in a block comment.
    ctrl()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 10, 20);
    view.OnComment();
    EXPECT_EQ(ctrl()->text(), QStringLiteral("0123456789/*abcdefghij*/KLMN\nzweite Zeile"));
    // With no selection, the whole caret line gets a line comment at its start, whatever column
    // the caret is in.
    ctrl()->setCursorPosition(1, 4);
    view.OnComment();
    EXPECT_EQ(ctrl()->text(1), QStringLiteral("--zweite Zeile"));
}

TEST_F(ScriptView, InsertsReplaceTheSelection)
{
    const QDateTime moment(QDate(2024, 3, 7), QTime(8, 5, 9));
    EXPECT_EQ(CSQLView::DateText(moment), QStringLiteral("{d'2024-03-07'}"));
    EXPECT_EQ(CSQLView::TimeText(moment), QStringLiteral("{t'08:05:09'}"));
    EXPECT_EQ(CSQLView::TimestampText(moment), QStringLiteral("{ts'2024-03-07 08:05:09'}"));
    ctrl()->setText(QStringLiteral("WHERE d = XXX"));
    // Columns 10 to 13 select "XXX", which the insert replaces rather than extends.
    ctrl()->setSelection(0, 10, 0, 13);
    view.InsertText(CSQLView::DateText(moment));
    EXPECT_EQ(ctrl()->text(), QStringLiteral("WHERE d = {d'2024-03-07'}"));
}

TEST_F(ScriptView, BookmarksAndTheirKeys)
{
    struct Binding
    {
        const char* action;
        QKeySequence key;
    };
    const Binding bindings[] = {
        {"bookmarkSet", QKeySequence(Qt::CTRL | Qt::Key_F2)},
        {"bookmarkDelete", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F2)},
        {"bookmarkPrevious", QKeySequence(Qt::SHIFT | Qt::Key_F2)},
        {"bookmarkNext", QKeySequence(Qt::Key_F2)},
        {"check", QKeySequence(Qt::Key_F7)},
        {"run", QKeySequence(Qt::Key_F5)},
    };
    for (const Binding& b : bindings)
        EXPECT_EQ(view.FindAction(QString::fromLatin1(b.action))->shortcut(), b.key) << b.action;

    // As the idle update of the window does before a command comes in.
    auto trigger = [this](const char* name) {
        // Enabled states depend on the caret line, and Qt ignores trigger() on a disabled action,
        // so the states are refreshed before every command.
        view.UpdateActions();
        view.FindAction(QString::fromLatin1(name))->trigger();
    };
    auto caretLine = [this] {
        int line = -1, index = -1;
        ctrl()->getCursorPosition(&line, &index);
        return line;
    };
    ctrl()->setText(QStringLiteral("a\nb\nc\nd\ne"));
    ctrl()->setCursorPosition(1, 0);
    trigger("bookmarkSet");
    ctrl()->setCursorPosition(3, 0);
    trigger("bookmarkSet");
    // The caret is on a bookmarked line, so setting is disabled and deleting is enabled.
    EXPECT_FALSE(view.FindAction(QStringLiteral("bookmarkSet"))->isEnabled());
    EXPECT_TRUE(view.FindAction(QStringLiteral("bookmarkDelete"))->isEnabled());
    ctrl()->setCursorPosition(0, 0);
    trigger("bookmarkNext");
    EXPECT_EQ(caretLine(), 1);
    trigger("bookmarkNext");
    EXPECT_EQ(caretLine(), 3);
    // Returns false when no bookmark lies below, and leaves the caret where it was.
    EXPECT_FALSE(view.OnBookmarkNext());  // none below: the caret stays
    EXPECT_EQ(caretLine(), 3);
    trigger("bookmarkDelete");
    EXPECT_FALSE(ctrl()->markersAtLine(3) & 1);
    trigger("bookmarkPrevious");
    EXPECT_EQ(caretLine(), 1);
    EXPECT_FALSE(view.OnBookmarkPrevious());
    EXPECT_EQ(caretLine(), 1);
}

TEST_F(ScriptView, RunTextIsTheSelectionOrEverything)
{
    ctrl()->setText(QStringLiteral("SELECT 1;\nSELECT 2;"));
    // Without a selection the whole text is run.
    EXPECT_EQ(view.GetRunText(), QStringLiteral("SELECT 1;\nSELECT 2;"));
    ctrl()->setSelection(1, 0, 1, 9);
    EXPECT_EQ(view.GetRunText(), QStringLiteral("SELECT 2;"));
}


TEST(Editor, PageMarginsInThousandthsOfAnInchOrHundredthsOfAMillimetre)
{
    struct Case
    {
        QMargins margins;
        bool metric;
        QMarginsF millimetres;
    };
    const Case cases[] = {
        {QMargins(1000, 500, 1000, 0), false, QMarginsF(25.4, 12.7, 25.4, 0)},
        {QMargins(2000, 1500, 2500, 100), true, QMarginsF(20, 15, 25, 1)},
        {QMargins(), true, QMarginsF()},
    };
    for (const Case& c : cases) {
        const QMarginsF mm = CZSciView::MarginsInMillimetres(c.margins, c.metric);
        EXPECT_NEAR(mm.left(), c.millimetres.left(), 1e-9);
        EXPECT_NEAR(mm.top(), c.millimetres.top(), 1e-9);
        EXPECT_NEAR(mm.right(), c.millimetres.right(), 1e-9);
        EXPECT_NEAR(mm.bottom(), c.millimetres.bottom(), 1e-9);
        // Converting back must return the original integers exactly, without rounding drift.
        EXPECT_EQ(CZSciView::MarginsFromMillimetres(mm, c.metric), c.margins) << "and back";
    }
}

TEST(Editor, TheEditorDocumentAndViewAreTheToolkitsDocumentAndView)
{
    CZSciDoc document;
    EXPECT_EQ(document.GetTitle(), QStringLiteral("Unbenannt"));
    CZSciView view(&document);
    // Creating the view registers it with its document, and the view reports that document back.
    EXPECT_EQ(document.GetViews(), QList<CZView*>{&view});
    EXPECT_EQ(static_cast<CZView&>(view).GetDocument(), &document);
    EXPECT_EQ(view.GetHelpTitle(), QStringLiteral("Unbenannt")) << "help goes by the document's title";

    // The toolkit's modified test sees the editor's unsaved changes.
    CZDocument& base = document;
    EXPECT_FALSE(base.IsModified());
    view.GetCtrl()->setText(QStringLiteral("SELECT 1;"));
    EXPECT_TRUE(base.IsModified());
    // Clearing the flag through the base class also clears the editor's own unsaved state.
    base.SetModifiedFlag(false);
    EXPECT_FALSE(document.IsModified());

    // Serialising goes through the view's text.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    base.Serialize(buffer, true);
    // The bytes written are exactly the control's text, with no added line end.
    EXPECT_EQ(bytes, QByteArray("SELECT 1;"));

    // The picture of the view leaves out the bottom strip.
    view.resize(300, 200);
    QApplication::clipboard()->clear();
    ASSERT_TRUE(view.CopyToClipboard());
    const QImage image = QApplication::clipboard()->image();
    // The height of 200 drops to 185, leaving out a 15-pixel strip; dividing by the pixel ratio
    // compares in logical pixels on high-density screens.
    EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(300, 185));
}
}
