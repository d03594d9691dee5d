// Any text splits without crashing or hanging, keeps its invariants and gives exactly what the
// plain one-character-at-a-time model of the rules gives.
#include "SplitterModel.h"
#include "engine/StatementSplitter.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CZSQL sql(text);
    const vtlmodel::Split expected = vtlmodel::SplitScript(text);
    if (sql.GetStatements() != expected.statements || sql.GetDelimiter() != expected.delimiter)
        __builtin_trap();
    const int n = sql.GetSize();
    if (n == 0 && !text.isEmpty())
        __builtin_trap();
    int previousEnd = 0;
    for (int i = 0; i < n; ++i) {
        if (sql.GetAt(i).isEmpty() || sql.GetLineTo(i) < previousEnd
            || unsigned(sql.GetLineTo(i)) != expected.endLines.at(i))
            __builtin_trap();
        previousEnd = sql.GetLineTo(i);
        (void)sql.GetLinesAt(i);
        (void)sql.IsSingleSelectStmt(i);
    }
    if (n > 0) {
        for (int line = 0; line <= previousEnd + 1; line += 1 + previousEnd / 16)
            (void)sql.FindLine(line);
    }
    // A second text on the same object keeps the delimiter and must still split.
    const vtlmodel::Split again = vtlmodel::SplitScript(text, sql.GetDelimiter());
    sql.SetSQL(text);
    if (sql.GetStatements() != again.statements || (sql.GetSize() == 0 && !text.isEmpty()))
        __builtin_trap();
    return 0;
}
