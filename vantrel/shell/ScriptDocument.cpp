/*
 * Loads a script file as UTF-8 into each plain-text editor view of the document and marks it
 * unmodified; the editor view uses a fixed-width font with no wrapping.
 */
#include "shell/ScriptDocument.h"

#include <QFile>

bool CScriptDocument::Load(const QString& path, QString& error)
{
    QFile file(path);
    // On failure the path name, the views and the modified flag stay as they were.
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden.").arg(path);
        return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    SetPathName(path);
    for (CZView* view : GetViews()) {
        if (auto* editor = dynamic_cast<QPlainTextEdit*>(view))
            editor->setPlainText(text);
    }
    SetModifiedFlag(false);
    return true;
}

CScriptTextView::CScriptTextView(QWidget* parent) : QPlainTextEdit(parent)
{
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    setFont(fixed);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}
