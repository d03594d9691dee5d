#pragma once

#include <QString>

class CZSQL;

// The part of a script window's text that a run gets, and where it stands in the window's text,
// so that what the run finds (a failing statement) can be shown where it stands.
struct CScriptPart
{
    // What the run gets.
    QString text;
    // Where the run text's position `prefix` stands in the window's text.
    qsizetype origin = 0;
    // Characters in front of the window's text that the run needs (a DELIMITER line).
    qsizetype prefix = 0;

    // The whole text, or a part that starts at `origin`.
    static CScriptPart Whole(const QString& text) { return {text, 0, 0}; }
    static CScriptPart Selection(const QString& selected, qsizetype origin) { return {selected, origin, 0}; }
    // The statement the caret at `caret` belongs to, or (toEnd) that statement and all after it,
    // split as `splitter` (the window's, with the delimiter its next run starts with) would split
    // the whole text. A statement behind a DELIMITER line gets that delimiter in front of it (and,
    // alone, the window's delimiter back behind it). An empty text when the text holds no statement.
    static CScriptPart AtCaret(const QString& document, qsizetype caret, const CZSQL& splitter, bool toEnd);

    // The window's position of a position in the run text.
    qsizetype ToDocument(qsizetype runPosition) const { return origin + runPosition - prefix; }
};
