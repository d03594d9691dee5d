#pragma once

#include <QObject>
#include <QString>

class CZSciView;

// The document of a script editor: its file and the modified state; the text itself lives in the
// edit control of its view.
class CZSciDoc : public QObject
{
    Q_OBJECT
public:
    explicit CZSciDoc(QObject* parent = nullptr);
    ~CZSciDoc() override;

    virtual CZSciView* GetView() const { return m_view; }
    void SetView(CZSciView* view) { m_view = view; }

    const QString& GetPathName() const { return m_path; }
    void SetPathName(const QString& path) { m_path = path; }
    // The file name, or "Unbenannt" for a document without a file.
    QString GetTitle() const;

    bool IsModified() const;
    void SetModifiedFlag(bool modified);
    virtual void DeleteContents();

    // Loading and saving go through the view, which holds the text. False with a German message in
    // error when the file cannot be read or written.
    virtual bool OnOpenDocument(const QString& path, QString& error);
    virtual bool OnSaveDocument(const QString& path, QString& error);

private:
    CZSciView* m_view = nullptr;
    QString m_path;
    bool m_modified = false;
};
