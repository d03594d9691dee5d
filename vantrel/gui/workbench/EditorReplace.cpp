/*
 * Runs find and replace in a QScintilla editor through Scintilla's target API. FindIn sets the
 * search flags and a target range, searches it, and on a hit leaves the occurrence as the target.
 * ReplaceTarget then overwrites that target, so each replace must follow its find with no other
 * target change in between. ReplaceSelection replaces the selection only when it is exactly one
 * match. ReplaceAll moves forward through a range and groups all its replacements into one undo
 * action.
 */
#include "workbench/EditorReplace.h"

#include "workbench/SearchParams.h"

#include <Qsci/qsciscintilla.h>

namespace EditorReplace {

namespace {

// Looks for the search text between the positions; the start of the occurrence, its end in `end`,
// or -1.
long FindIn(QsciScintilla& editor, const CSearchParams& params, long from, long to, long& end)
{
    // With no flags set the search ignores case and matches inside words.
    int flags = 0;
    if (params.m_matchCase)
        flags |= QsciScintillaBase::SCFIND_MATCHCASE;
    if (params.m_wholeWord)
        flags |= QsciScintillaBase::SCFIND_WHOLEWORD;
    // Search flags and target stay set in the editor, so every search sets all three again rather
    // than relying on earlier values.
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, flags);
    editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, from);
    editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, to);
    // Scintilla takes the search text as bytes plus a length, so the UTF-8 form is passed.
    const QByteArray text = params.m_searchText.toUtf8();
    const long found = editor.SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                            static_cast<unsigned long>(text.size()), text.constData());
    // A hit moves the target onto the occurrence, so its end is read from the target end.
    end = found < 0 ? -1 : editor.SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
    return found;
}

// Replaces the target the last search left; the end of the new text.
long ReplaceTarget(QsciScintilla& editor, const QByteArray& with)
{
    editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(with.size()),
                         with.constData());
    // After the replacement the target covers the new text, so its end is the position just after
    // it.
    return editor.SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
}

}

bool SelectionMatches(QsciScintilla& editor, const CSearchParams& params)
{
    if (params.m_searchText.isEmpty())
        return false;
    const long start = editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    long foundEnd = -1;
    // The selection counts only if a search limited to it finds a match that starts at its start
    // and ends at its end; a selection 10–15 holding "abcde" matches "abcde" but not "bcd", which
    // is found at 11.
    return start != end && FindIn(editor, params, start, end, foundEnd) == start && foundEnd == end;
}

bool ReplaceSelection(QsciScintilla& editor, const CSearchParams& params, const QString& with)
{
    // SelectionMatches leaves the occurrence as the target.
    if (!SelectionMatches(editor, params))
        return false;
    const long end = ReplaceTarget(editor, with.toUtf8());
    // Both ends of the selection are set to the same position, so nothing stays selected after the
    // replacement.
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, end, end);
    return true;
}

int ReplaceAll(QsciScintilla& editor, const CSearchParams& params, const QString& with, bool inSelection)
{
    // An empty search text or a read-only editor replaces nothing and reports 0.
    if (params.m_searchText.isEmpty() || editor.isReadOnly())
        return 0;
    const long first = inSelection ? editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART) : 0;
    long last = inSelection ? editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)
                            : editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const QByteArray replacement = with.toUtf8();
    int count = 0;
    long from = first;
    editor.beginUndoAction();
    // Each pass searches from the end of the last replacement to the current range end; count goes
    // up once for each replacement.
    for (long end = -1; from <= last && FindIn(editor, params, from, last, end) >= 0; ++count) {
        // Going on after the new text: a replacement that holds the search text is not replaced again.
        from = ReplaceTarget(editor, replacement);
        // The range end moves by the change in length: replacing "ab" (bytes 4–6) with "xyz"
        // returns 7, so last grows by 7 − 6 = 1.
        last += from - end;
    }
    editor.endUndoAction();
    if (inSelection)
        editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, first, last);
    return count;
}

}
