#pragma once

#include "ui/HelpProvider.h"

#include <QtGlobal>

class CZDocument;
class QObject;
class QWidget;

// A view of a document. Views learn of changes through OnUpdate (the update broadcast), carry a
// stopwatch and can put a picture of themselves on the clipboard; help goes by the document's title.
class CZView : public CZHelpProvider
{
public:
    CZView() = default;
    ~CZView() override;
    CZView(const CZView&) = delete;
    CZView& operator=(const CZView&) = delete;

    virtual CZDocument* GetDocument() const { return m_document; }
    void SetDocument(CZDocument* document) { m_document = document; }
    virtual void OnUpdate(CZView* sender, qintptr hint, QObject* hintObject);

    void StartTime();
    void StopTime();
    // Milliseconds between StartTime and StopTime.
    qint64 GetElapsedTime() const { return m_elapsed; }

    // The window that shows the view; none in the base.
    virtual QWidget* GetViewWidget() const { return nullptr; }
    // The view's client area without its bottom 15 pixels as an image on the clipboard. False when
    // that area is empty or there is no clipboard.
    bool CopyToClipboard() const;

    QString GetHelpTitle() const override;

private:
    CZDocument* m_document = nullptr;
    qint64 m_start = 0;
    qint64 m_elapsed = 0;
};
