// Any text splits without crashing or hanging, and the result keeps its invariants.
#include "engine/StatementSplitter.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CZSQL sql(text);
    const int n = sql.GetSize();
    if (n == 0 && !text.isEmpty())
        __builtin_trap();
    int previousEnd = 0;
    for (int i = 0; i < n; ++i) {
        if (sql.GetAt(i).isEmpty() || sql.GetLineTo(i) < previousEnd)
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
    sql.SetSQL(text);
    if (sql.GetSize() == 0 && !text.isEmpty())
        __builtin_trap();
    return 0;
}
