#pragma once

#include "ui/DocManager.h"
#include "ZDSN.h"

#include <QPlainTextEdit>

// A script file in a window of its own. The full script window (editor, run, result grids) builds
// on the same template; until then a document shows its text in a plain editor.
class CScriptDocument : public CZDocument
{
    Q_OBJECT
public:
    using CZDocument::CZDocument;

    // UTF-8 text; false when the file cannot be read.
    bool Load(const QString& path, QString& error);
    const CZDSN& GetDSN() const { return m_dsn; }
    void SetDSN(const CZDSN& dsn) { m_dsn = dsn; }

private:
    CZDSN m_dsn;
};

class CScriptTextView : public QPlainTextEdit, public CZView
{
    Q_OBJECT
public:
    explicit CScriptTextView(QWidget* parent = nullptr);
};
