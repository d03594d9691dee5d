// Ctrl+Enter runs the statement at the caret (Ctrl+Shift+Enter it and all after it), and a
// failing statement is marked where it stands in the editor until the next run.
#include "support/DirectConnections.h"
#include "support/QtPrinters.h"
#include "support/ScriptWindows.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "engine/Makros.h"
#include "engine/UserInterface.h"
#include "ui/QtUserInterface.h"
#include "workbench/GridBar.h"
#include "workbench/OutputBar.h"
#include "workbench/ResultGrid.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using vtltest::WaitFor;

constexpr int kErrorMarker = 1;
constexpr int kErrorIndicator = 12;

class RunAtCaretBase
{
protected:
    RunAtCaretBase()
    {
        CZUserInterface::SetCurrent(&ui);
        options = vtltest::ScriptWindowOptions(dir);
        options.grid.m_maxRows = 0;
    }
    ~RunAtCaretBase()
    {
        if (frame && frame->IsRunning()) {
            frame->GetRunControl().Stop();
            WaitFor([this] { return !frame->IsRunning(); });
        }
        frame.reset();
        CZUserInterface::SetCurrent(nullptr);
    }

    void Open()
    {
        ASSERT_TRUE(sqlite.Connect(sqliteDsn));
        frame = vtltest::OpenScriptWindow(sqlite, options, sqliteDsn);
    }
    QsciScintilla* ctrl() const { return frame->GetView()->GetCtrl(); }

    // The script without its caret mark `^`, with the caret there.
    void SetScript(const QString& marked)
    {
        QString text = marked;
        const qsizetype caret = text.indexOf(QLatin1Char('^'));
        text.remove(caret < 0 ? 0 : caret, caret < 0 ? 0 : 1);
        ctrl()->setText(text);
        ctrl()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, caret < 0 ? 0 : long(caret));
    }
    // Presses the keys and waits until the run they started has ended.
    bool Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(ctrl(), key, modifiers);
        return WaitFor([this] { return !frame->GetView()->IsRunPending() && !frame->IsRunning(); });
    }
    // The first cell of each result grid, oldest first.
    QStringList GridValues() const
    {
        QStringList values;
        for (CGridBar* bar : frame->GetGridBars())
            values.append(bar->GetModel()->data(bar->GetModel()->index(0, 0), Qt::DisplayRole).toString());
        return values;
    }
    // The lines (from 0) that carry the error marker.
    QList<int> MarkedLines() const
    {
        QList<int> lines;
        for (int line = 0; line < ctrl()->lines(); ++line) {
            if (ctrl()->markersAtLine(line) & (1 << kErrorMarker))
                lines.append(line);
        }
        return lines;
    }
    bool IndicatorAt(qsizetype position) const
    {
        return ctrl()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, kErrorIndicator, long(position)) != 0;
    }
    QString Output() const { return frame->GetOutputBar()->GetText(); }

    CZQtUserInterface ui;
    QTemporaryDir dir;
    CSQLChildFrame::Options options;
    CDirectConnections sqlite;
    const CZDSN sqliteDsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
    std::unique_ptr<CSQLChildFrame> frame;
};

struct CaretRunCase
{
    const char* name;
    const char16_t* script;  // `^` is the caret
    Qt::KeyboardModifiers modifiers;
    QStringList grids;       // the first cell of each grid the run made
};

class RunAtCaret : public RunAtCaretBase, public ::testing::TestWithParam<CaretRunCase>
{};

TEST_P(RunAtCaret, RunsWhatStandsAtTheCaret)
{
    const CaretRunCase& c = GetParam();
    ASSERT_EQ(LE::MAKROS::DeclareMakro(QStringLiteral("RunAtCaretWert"), QStringLiteral("sieben")), 1);
    Open();
    SetScript(QString::fromUtf16(c.script));
    ASSERT_TRUE(Press(Qt::Key_Return, c.modifiers));
    EXPECT_EQ(GridValues(), c.grids) << Output().toStdString();
    EXPECT_TRUE(Output().contains(QStringLiteral("Ausführung erfolgreich beendet"))) << Output().toStdString();
    LE::MAKROS::DeleteMakro(QStringLiteral("RunAtCaretWert"));
}

const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

const CaretRunCase kCaretRunCases[] = {
    {"second_of_two_on_a_line", u"SELECT 1 AS a; SELECT ^2 AS a;", kCtrl, {"2"}},
    {"caret_just_after_the_first", u"SELECT 1 AS a;^ SELECT 2 AS a;", kCtrl, {"1"}},
    {"across_lines_with_a_comment", u"SELECT 1 AS a;\nSELECT\n-- x; y\n ^3 AS a;\nSELECT 4 AS a;", kCtrl, {"3"}},
    {"with_a_macro", u"SELECT 1 AS a;\nSELECT '$(RunAtCaretWert)' AS a;^\nSELECT 3 AS a;", kCtrl, {"sieben"}},
    {"behind_a_delimiter_line", u"DELIMITER $;\nSELECT 5 AS a$\nSELECT ^6 AS a$ SELECT 7 AS a$", kCtrl, {"6"}},
    {"to_the_end", u"SELECT 1 AS a; SELECT ^2 AS a;\nSELECT 3 AS a;", kCtrlShift, {"2", "3"}},
};

INSTANTIATE_TEST_SUITE_P(RunAtCaret, RunAtCaret, ::testing::ValuesIn(kCaretRunCases),
                         [](const ::testing::TestParamInfo<CaretRunCase>& info) {
                             return std::string(info.param.name);
                         });

// Twenty statements, one per line, the thirteenth written over two lines below a comment and
// failing: the lines of the failing statement (from 0) are returned through `failing`.
QString TwentyStatements(QList<int>& failing)
{
    QStringList lines;
    for (int i = 1; i <= 20; ++i) {
        if (i == 13) {
            lines.append(QStringLiteral("-- the next one fails"));
            failing = {int(lines.size()), int(lines.size()) + 1};
            lines.append(QStringLiteral("SELECT *"));
            lines.append(QStringLiteral("  FROM fehlt_%1;").arg(i));
        } else {
            lines.append(QStringLiteral("SELECT %1 AS a;").arg(i));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

class ErrorMarks : public RunAtCaretBase, public ::testing::Test
{};

// The marks stand at the failing statement for F5 on the whole text, F5 on a selection that
// begins further down and Ctrl+Enter behind a DELIMITER line; F4 goes there; the next run takes
// them away.
TEST_F(ErrorMarks, StandAtTheFailingStatementUntilTheNextRun)
{
    ASSERT_TRUE(sqlite.Connect(sqliteDsn));
    QList<int> failing;
    const QString twenty = TwentyStatements(failing);
    enum class How { Whole, Selection, Caret };
    const struct
    {
        const char* name;
        QString script;
        How how;
        QList<int> lines;
        QChar delimiter;
    } cases[] = {
        {"whole", twenty, How::Whole, failing, u';'},
        {"selection", twenty, How::Selection, failing, u';'},
        {"caret_behind_delimiter", QStringLiteral("DELIMITER $;\nSELECT 1 AS a$\nSELECT *\n  FROM fehlt$"),
         How::Caret, {2, 3}, u'$'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each in a window of its own: a run leaves its delimiter to the window's next run.
        frame = vtltest::OpenScriptWindow(sqlite, options, sqliteDsn);
        const qsizetype begin = c.script.indexOf(QStringLiteral("SELECT *"));
        const qsizetype end = c.script.indexOf(c.delimiter, begin);
        SetScript(c.script);
        if (c.how == How::Whole) {
            ASSERT_TRUE(Press(Qt::Key_F5));
        } else if (c.how == How::Selection) {
            // From line 9 to the end.
            ctrl()->setSelection(8, 0, ctrl()->lines() - 1, ctrl()->text(ctrl()->lines() - 1).size());
            ASSERT_TRUE(Press(Qt::Key_F5));
        } else {
            ctrl()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(begin + 3));
            ASSERT_TRUE(Press(Qt::Key_Return, Qt::ControlModifier));
        }
        ASSERT_TRUE(Output().endsWith(QStringLiteral("Ausführung abgebrochen."))) << Output().toStdString();
        EXPECT_EQ(MarkedLines(), c.lines);
        EXPECT_FALSE(IndicatorAt(begin - 1));
        EXPECT_TRUE(IndicatorAt(begin));
        EXPECT_TRUE(IndicatorAt(end - 1));
        EXPECT_FALSE(IndicatorAt(end));

        // F4 from the top and from behind the statement: the caret goes to its beginning.
        for (const long from : {0L, long(ctrl()->length())}) {
            ctrl()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, from);
            QTest::keyClick(ctrl(), Qt::Key_F4);
            EXPECT_EQ(ctrl()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), long(begin));
        }

        // The next run, of a statement that works, takes the marks away.
        ctrl()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(c.script.indexOf(QStringLiteral("SELECT 1"))));
        ASSERT_TRUE(Press(Qt::Key_Return, Qt::ControlModifier));
        EXPECT_TRUE(MarkedLines().isEmpty());
        EXPECT_FALSE(IndicatorAt(begin));
        EXPECT_FALSE(frame->GetView()->FindAction(QStringLiteral("nextError"))->isEnabled());
    }
}

}
