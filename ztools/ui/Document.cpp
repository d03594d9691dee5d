/*
 * Holds a document's path, title, modified flag and the views showing it. AddView links a view in
 * both directions, and the destructor unlinks every view. UpdateAllViews passes a hint to every
 * view except its sender.
 */
#include "ui/Document.h"

#include "ui/View.h"

#include <QFileInfo>

CZDocument::CZDocument(CZMultiDocTemplate* docTemplate) : m_template(docTemplate)
{
}

CZDocument::~CZDocument()
{
    for (CZView* view : std::as_const(m_views))
        view->SetDocument(nullptr);
}

void CZDocument::SetPathName(const QString& path)
{
    m_path = path;
    m_title = QFileInfo(path).fileName();
}

void CZDocument::Serialize(QIODevice&, bool)
{
}

void CZDocument::AddView(CZView* view)
{
    if (!view || m_views.contains(view))
        return;
    m_views.append(view);
    view->SetDocument(this);
}

void CZDocument::RemoveView(CZView* view)
{
    m_views.removeAll(view);
}

void CZDocument::UpdateAllViews(CZView* sender, qintptr hint, QObject* hintObject)
{
    // A view may close itself on a hint: walk a copy.
    const QList<CZView*> views = m_views;
    for (CZView* view : views) {
        // The contains check skips a view that an earlier view removed while it handled the same
        // hint.
        if (view != sender && m_views.contains(view))
            view->OnUpdate(sender, hint, hintObject);
    }
}
