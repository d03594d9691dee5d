/*
 * Matches files to document kinds and opens them. Each template splits its document string into
 * fields, reads its extensions from the fifth field and makes documents through its factory. The
 * manager owns the templates, picks one by extension, builds the file dialog's filter from them
 * and runs the dialog through the path picker.
 */
#include "ui/DocManager.h"

#include "config/PathName.h"

#include <QElapsedTimer>
#include <QFileInfo>

CZMultiDocTemplate::CZMultiDocTemplate(const QString& docString, Factory factory)
    : m_fields(docString.split(u'\n')), m_factory(std::move(factory))
{
}

QString CZMultiDocTemplate::GetDocString(int index) const
{
    // Missing fields read as empty, so a short document string is accepted.
    return index >= 0 && index < m_fields.size() ? m_fields.at(index) : QString();
}

QStringList CZMultiDocTemplate::GetExtensions() const
{
    QStringList result;
    // E.g. ".a; .b;" gives ".a" and ".b": empty parts are dropped and the rest are trimmed.
    const QStringList parts = GetDocString(filterExt).split(u';', Qt::SkipEmptyParts);
    for (const QString& part : parts)
        result.append(part.trimmed());
    return result;
}

bool CZMultiDocTemplate::Matches(const QString& path) const
{
    const QStringList extensions = GetExtensions();
    for (const QString& extension : extensions) {
        // A case-insensitive suffix test, so "X.TXT" fits ".txt".
        if (path.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

CZDocument* CZMultiDocTemplate::OpenDocumentFile(const QString& path, bool visible)
{
    if (!m_factory)
        return nullptr;
    CZDocument* document = m_factory(*this, path, visible);
    // QPointer turns null when a document is destroyed, so GetDocuments skips it without any
    // removal here.
    if (document)
        m_documents.append(QPointer<CZDocument>(document));
    return document;
}

QList<CZDocument*> CZMultiDocTemplate::GetDocuments() const
{
    QList<CZDocument*> result;
    for (const QPointer<CZDocument>& document : m_documents) {
        if (document)
            result.append(document.data());
    }
    return result;
}

CZDocManager::~CZDocManager() = default;

void CZDocManager::AddDocTemplate(std::unique_ptr<CZMultiDocTemplate> docTemplate)
{
    if (docTemplate)
        m_templates.push_back(std::move(docTemplate));
}

QList<CZDocument*> CZDocManager::GetDocuments() const
{
    QList<CZDocument*> result;
    for (const auto& docTemplate : m_templates)
        result += docTemplate->GetDocuments();
    return result;
}

CZMultiDocTemplate* CZDocManager::FindTemplate(const QString& path) const
{
    for (const auto& docTemplate : m_templates) {
        if (docTemplate->Matches(path))
            return docTemplate.get();
    }
    // A file that fits no template falls back to the first template added.
    return m_templates.empty() ? nullptr : m_templates.front().get();
}

CZDocument* CZDocManager::OpenDocumentFile(const QString& path)
{
    CZMultiDocTemplate* docTemplate = FindTemplate(path);
    return docTemplate ? docTemplate->OpenDocumentFile(path, true) : nullptr;
}

QString CZDocManager::BuildFilter(const CZMultiDocTemplate* docTemplate, QString& defaultExtension) const
{
    QString filter;
    defaultExtension.clear();
    auto append = [&](const CZMultiDocTemplate& one) {
        const QStringList extensions = one.GetExtensions();
        if (extensions.isEmpty() || one.GetDocString(CZMultiDocTemplate::filterName).isEmpty())
            return;
        QStringList patterns;
        for (const QString& extension : extensions)
            patterns.append(QStringLiteral("*") + extension);
        if (defaultExtension.isEmpty())
            defaultExtension = extensions.first().mid(1);
        // E.g. filter name Texte with ".txt;.log" adds "Texte|*.txt;*.log|". A template lacking
        // extensions or a filter name adds nothing.
        filter += one.GetDocString(CZMultiDocTemplate::filterName) + u'|' + patterns.join(u';') + u'|';
    };
    if (docTemplate) {
        append(*docTemplate);
    } else {
        for (const auto& one : m_templates)
            append(*one);
    }
    filter += QStringLiteral("Alle Dateien (*.*)|*.*||");
    return filter;
}

bool CZDocManager::DoPromptFileName(QString& fileName, const QString& title, bool openDialog,
                                    const CZMultiDocTemplate* docTemplate, QObject* owner)
{
    QString defaultExtension;
    const QString filter = BuildFilter(docTemplate, defaultExtension);
    // A file that has a place starts there; else the picker's rule (last folder, working folder).
    const QString folder = QFileInfo(fileName).isAbsolute() ? QFileInfo(fileName).absolutePath() : QString();
    CZPathPicker* picker = GetPathPicker();
    // Without a path picker there is no dialog, and the call counts as not confirmed.
    if (!picker)
        return false;
    // Works on a copy, so fileName stays as it was when the dialog is cancelled or fails.
    QString chosen = fileName;
    // Hide the read-only box and ask before overwriting (the classic flags 0x4 | 0x2).
    if (!picker->PickFile(owner, openDialog, title, defaultExtension, folder, chosen, 0x6, filter))
        return false;
    fileName = chosen;
    return true;
}
