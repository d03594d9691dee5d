#include "workbench/ScriptPart.h"

#include "engine/StatementSplitter.h"

CScriptPart CScriptPart::AtCaret(const QString& document, qsizetype caret, const CZSQL& splitter, bool toEnd)
{
    // Copies: the window's splitter keeps its delimiter for the run.
    CZSQL whole(splitter);
    whole.SetSQL(document);
    const int index = whole.FindStatementAt(caret);
    if (index < 0 || whole.GetSourceBegin(index) < 0)
        return {};
    const qsizetype begin = whole.GetSourceBegin(index);
    const qsizetype end = toEnd ? document.size() : whole.GetSourceEnd(index);

    // The delimiter in force where the statement begins is what DELIMITER lines before it made.
    CZSQL before(splitter);
    before.SetSQL(document.left(begin));
    const QChar inForce = before.GetDelimiter();
    const QChar window = splitter.GetDelimiter();
    CScriptPart part;
    if (inForce != window) {
        part.text = QStringLiteral("DELIMITER %1%2 ").arg(inForce).arg(window);
        part.prefix = part.text.size();
    }
    part.text += document.mid(begin, end - begin);
    // One statement leaves the window's delimiter as it was, so that the whole script still
    // splits as before; the rest of the text changes it as running it would.
    if (inForce != window && !toEnd)
        part.text += QStringLiteral("%1DELIMITER %2%1").arg(inForce).arg(window);
    part.origin = begin;
    return part;
}
