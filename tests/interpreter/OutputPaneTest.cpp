/*
 * Checks COutputPane on its own. Reports are joined as lines with CRLF, and a report that has a
 * location gets a "(Zeile …): " prefix. Attached as an observer to a CZRecordsetReader, the pane
 * handles only the two-word "CONSOLE CLEAR", in any case, and clears itself. A handled command
 * returns 1; an unknown one, an extra word or an empty command returns 2 and leaves the text as it
 * was.
 */
#include "workbench/OutputPane.h"

#include "engine/RecordsetReader.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputPane, OneLinePerReportWithoutLeadingBreak)
{
    COutputPane pane;
    CZReport first;
    first.SetInfo(QStringLiteral("eins"), QStringLiteral("Zeile 1"));
    CZReport second;
    second.SetError(QStringLiteral("zwei"));
    pane.AddReport(first);
    pane.AddReport(second);
    // The first line has no leading break; the second report has no location and so no prefix.
    EXPECT_EQ(pane.GetText(), QStringLiteral("(Zeile 1): eins\r\nzwei"));
}

TEST(OutputPane, ConsoleClear)
{
    CZRecordsetReader reader;
    COutputPane pane;
    reader.AddObserver(&pane);
    CZReport report;
    report.SetInfo(QStringLiteral("weg"));
    pane.AddReport(report);
    const struct
    {
        const char* command;
        int result;
        bool cleared;
    } cases[] = {
        {"CONSOLE", 2, false},          {"CONSOLE CLEAR ALL", 2, false}, {"CONSOLE LEEREN", 2, false},
        {"console clear", 1, true},
    };
    for (const auto& c : cases) {
        // Each command is tried in check mode (1) and then in execution (0). CONSOLE CLEAR empties
        // the pane in both modes, so the report is added again after each clear to make the next
        // clear visible.
        for (int check : {1, 0}) {
            EXPECT_EQ(reader.Cmd(nullptr, QString::fromLatin1(c.command), check), c.result) << c.command;
            EXPECT_EQ(pane.GetText().isEmpty(), c.cleared) << c.command;
            if (c.cleared)
                pane.AddReport(report);
        }
    }
    // An empty command sent straight to the pane is not handled and returns 2.
    EXPECT_EQ(pane.OnRSRCmd(&reader, nullptr, QString()), 2);
    reader.RemoveObserver(&pane);
}

}
