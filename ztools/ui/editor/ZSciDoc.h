#pragma once

#include "ui/Document.h"

#include <QString>

class CZSciView;

// The document of a script editor: its file and the modified state; the text itself lives in the
// edit control of its view.
class CZSciDoc : public CZDocument
{
    Q_OBJECT
public:
    // The title is "Unbenannt" until the document gets a file.
    explicit CZSciDoc(QObject* parent = nullptr);
    ~CZSciDoc() override;

    virtual CZSciView* GetView() const { return m_view; }
    void SetView(CZSciView* view) { m_view = view; }

    bool IsModified() const override;
    void SetModifiedFlag(bool modified) override;
    virtual void DeleteContents();
    // The text as the view holds it, in or out; nothing without a view.
    void Serialize(QIODevice& device, bool storing) override;

    // Loading and saving go through the view, which holds the text. False with a German message in
    // error when the file cannot be read or written.
    virtual bool OnOpenDocument(const QString& path, QString& error);
    virtual bool OnSaveDocument(const QString& path, QString& error);

private:
    CZSciView* m_view = nullptr;
};
