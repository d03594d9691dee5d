#pragma once

#include <QString>

class CSearchParams;
class QsciScintilla;

// Replacing in the script editor by the find parameters (search text, whole word, match case).
// Positions are the editor's; the text is handed over as UTF-8, as the editor keeps it.
namespace EditorReplace {

// Whether the selection is exactly one occurrence of the search text.
bool SelectionMatches(QsciScintilla& editor, const CSearchParams& params);
// Replaces the selection when it is an occurrence; the caret then stands after the new text.
bool ReplaceSelection(QsciScintilla& editor, const CSearchParams& params, const QString& with);
// Replaces every occurrence in the whole text, or in the selection only (which then covers the
// replaced range), as one undo step; the number replaced.
int ReplaceAll(QsciScintilla& editor, const CSearchParams& params, const QString& with, bool inSelection);

}
