/*
 * Keeps a script editor document's file path and modified state in step with its view, whose edit
 * control holds the text. The document counts as modified when either the base flag or the control
 * says so, and clearing the flag also sets the control's save point. Opening and saving run
 * through the view's Load and Save, so both fail when no view is attached.
 */
#include "ui/editor/ZSciDoc.h"

#include "ui/editor/ZSciView.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <Qsci/qsciscintilla.h>

CZSciDoc::CZSciDoc(QObject* parent)
{
    setParent(parent);
    SetTitle(QStringLiteral("Unbenannt"));
}

CZSciDoc::~CZSciDoc() = default;

bool CZSciDoc::IsModified() const
{
    return CZDocument::IsModified() || (m_view && m_view->GetCtrl()->isModified());
}

void CZSciDoc::SetModifiedFlag(bool modified)
{
    // Clearing the flag marks the control's save point so that the control's own modified state
    // goes false too; setting it to true leaves the control alone.
    if (m_view && !modified)
        m_view->GetCtrl()->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    CZDocument::SetModifiedFlag(modified);
}

void CZSciDoc::Serialize(QIODevice& device, bool storing)
{
    if (!m_view)
        return;
    if (storing)
        m_view->Save(device);
    else
        m_view->Load(device, false);
}

void CZSciDoc::DeleteContents()
{
    if (!m_view)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_view->DeleteContents();
    QGuiApplication::restoreOverrideCursor();
}

bool CZSciDoc::OnOpenDocument(const QString& path, QString& error)
{
    QFile file(path);
    if (!m_view || !file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden.").arg(path);
        return false;
    }
    // The old text goes first, because Load appends to whatever the control still holds.
    DeleteContents();
    m_view->Load(file, !QFileInfo(path).isWritable());
    SetPathName(path);
    // The base flag is cleared directly, because Load has already set the control's save point.
    CZDocument::SetModifiedFlag(false);
    return true;
}

bool CZSciDoc::OnSaveDocument(const QString& path, QString& error)
{
    // Written beside the old file and then renamed, so that a failed write keeps the old script.
    QSaveFile file(path);
    if (!m_view || !file.open(QIODevice::WriteOnly) || !m_view->Save(file) || !file.commit()) {
        error = QStringLiteral("Die Datei '%1' konnte nicht gespeichert werden.").arg(path);
        return false;
    }
    // Path and flag change only after the commit succeeded, so a failed save leaves the document
    // still modified under its old path.
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}
