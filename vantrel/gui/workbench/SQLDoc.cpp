/*
 * Implements the script document's data source, start text, open and save steps on top of the base
 * editor document. The save prompt and the data source memory are function-local statics that the
 * program installs once and that every document shares. Both are optional: without a prompt
 * nothing can be saved under a new name, and without a memory an opened script keeps the active
 * data source. Save is the common path of both save commands and of the close question in
 * SaveModified.
 */
#include "workbench/SQLDoc.h"

#include "engine/Makros.h"
#include "engine/Report.h"
#include "engine/UserInterface.h"

namespace {
CSQLDoc::SavePrompt& Prompt()
{
    // The static is built on first use and shared by all documents; it stays empty until
    // SetSavePrompt installs a prompt.
    static CSQLDoc::SavePrompt prompt;
    return prompt;
}

CSQLDoc::DSNMemory& Memory()
{
    static CSQLDoc::DSNMemory memory;
    return memory;
}
}

void CSQLDoc::SetSavePrompt(SavePrompt prompt)
{
    Prompt() = std::move(prompt);
}

void CSQLDoc::SetDSNMemory(DSNMemory memory)
{
    Memory() = std::move(memory);
}

CSQLDoc::CSQLDoc(QObject* parent) : CZSciDoc(parent)
{
    // A new document starts on the active data source when one is set; otherwise m_dsn keeps its
    // default value.
    TakeActiveDSN();
}

void CSQLDoc::SetDSN(const CZDSN& dsn, bool notify)
{
    // Data sources are compared by their string form, so an equal one neither replaces the stored
    // one nor emits DSNChanged.
    if (dsn.GetAsString() == m_dsn.GetAsString())
        return;
    m_dsn = dsn;
    if (notify)
        emit DSNChanged();
}

void CSQLDoc::TakeActiveDSN()
{
    // The macro gives the active data source as a string; an invalid one or one of type DSN_NONE
    // leaves m_dsn as it was.
    const CZDSN active(LE::MAKROS::Makro(QStringLiteral("$(.ActiveDSN)")));
    if (active.IsValid() && active.GetType() != CZDSN::DSN_NONE)
        m_dsn = active;
}

void CSQLDoc::SetStartText(const QString& text, bool notify, bool run)
{
    // An empty text or the same text again does nothing, so StartTextChanged, and with it a run,
    // is not emitted a second time for one text.
    if (text.isEmpty() || text == m_startText)
        return;
    m_startText = text;
    if (notify)
        emit StartTextChanged(text, run);
}

bool CSQLDoc::OnOpenDocument(const QString& path, QString& error)
{
    if (!CZSciDoc::OnOpenDocument(path, error))
        return false;
    // The active data source is set first, and the data source remembered for this path overrides
    // it only when recall answers a valid one.
    TakeActiveDSN();
    if (Memory().recall) {
        const CZDSN remembered = Memory().recall(path);
        if (remembered.IsValid())
            m_dsn = remembered;
    }
    return true;
}

void CSQLDoc::SetPathName(const QString& path)
{
    // The path is compared before the base call changes it, so PathChanged fires only for a
    // different path.
    const bool changed = path != GetPathName();
    CZSciDoc::SetPathName(path);
    if (changed)
        emit PathChanged();
}

bool CSQLDoc::DoFileSave()
{
    return Save(GetPathName(), QString());
}

bool CSQLDoc::DoFileSaveAs()
{
    // Save As always passes an empty path so that the prompt is shown, offering the current path
    // or, for a script without a file, its title.
    return Save(QString(), GetPathName().isEmpty() ? GetTitle() : GetPathName());
}

bool CSQLDoc::Save(QString path, const QString& offer)
{
    if (path.isEmpty()) {
        path = offer;
        // Nothing is saved without an installed prompt, when the user cancels it, or when it
        // leaves the path empty.
        if (!(Prompt() && Prompt()(path) && !path.isEmpty()))
            return false;
    }
    QString error;
    if (!OnSaveDocument(path, error)) {
        CZUserInterface::Current().Message(error, CZReport::KindError);
        return false;
    }
    // The data source is remembered only after a successful save, keyed by the document's path
    // name.
    if (Memory().remember)
        Memory().remember(GetPathName(), m_dsn);
    return true;
}

bool CSQLDoc::SaveModified(int saveDocuments)
{
    if (!IsModified() || saveDocuments == SaveNever)
        return true;
    // A script without a file cannot be saved without a name: it is asked about like option 0.
    if (saveDocuments == SaveAlways && !GetPathName().isEmpty())
        return DoFileSave();
    // SaveAsk, any unknown option value and SaveAlways for a script without a file all reach this
    // question; Cancel or any other answer returns false and keeps the document open.
    switch (CZUserInterface::Current().QuestionYesNoCancel(
        QStringLiteral("Änderungen an %1 speichern?").arg(GetTitle()))) {
    case CZUserInterface::AnswerYes:
        return DoFileSave();
    case CZUserInterface::AnswerNo:
        return true;
    default:
        return false;
    }
}
