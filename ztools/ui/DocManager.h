#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CZDocument;
class CZMultiDocTemplate;
class QObject;

// A view of a document. Views learn of changes through OnUpdate (the update broadcast).
class CZView
{
public:
    virtual ~CZView();

    virtual CZDocument* GetDocument() const { return m_document; }
    void SetDocument(CZDocument* document) { m_document = document; }
    virtual void OnUpdate(CZView* sender, qintptr hint, QObject* hintObject);

    void StartTime();
    void StopTime();
    // Milliseconds between StartTime and StopTime.
    qint64 GetElapsedTime() const { return m_elapsed; }

private:
    CZDocument* m_document = nullptr;
    qint64 m_start = 0;
    qint64 m_elapsed = 0;
};

// Base of the program's documents: a path, a title and the views that show it.
class CZDocument : public QObject
{
    Q_OBJECT
public:
    explicit CZDocument(CZMultiDocTemplate* docTemplate = nullptr);
    ~CZDocument() override;

    CZMultiDocTemplate* GetDocTemplate() const { return m_template; }
    const QString& GetPathName() const { return m_path; }
    virtual void SetPathName(const QString& path);
    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified) { m_modified = modified; }

    void AddView(CZView* view);
    void RemoveView(CZView* view);
    const QList<CZView*>& GetViews() const { return m_views; }
    // Every view except the sender.
    void UpdateAllViews(CZView* sender, qintptr hint, QObject* hintObject);

private:
    CZMultiDocTemplate* m_template;
    QString m_path;
    QString m_title;
    bool m_modified = false;
    QList<CZView*> m_views;
};

// One kind of document: its document string and how a document with its window is made.
// The document string has the classic seven fields separated by "\n": window title, document
// name, file-new name, filter name, extensions (".a;.b"), file type id, file type name.
class CZMultiDocTemplate
{
public:
    enum DocStringIndex : int {
        windowTitle = 0, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName
    };
    // Makes a document (with its frame and views) for a file, or an untitled one for an empty path.
    // Null when it cannot be made or the file cannot be read.
    using Factory = std::function<CZDocument*(CZMultiDocTemplate& docTemplate, const QString& path, bool visible)>;

    CZMultiDocTemplate(const QString& docString, Factory factory);
    virtual ~CZMultiDocTemplate() = default;

    QString GetDocString(int index) const;
    QStringList GetExtensions() const;
    bool Matches(const QString& path) const;

    virtual CZDocument* OpenDocumentFile(const QString& path, bool visible = true);
    QList<CZDocument*> GetDocuments() const;

private:
    QStringList m_fields;
    Factory m_factory;
    QList<QPointer<CZDocument>> m_documents;
};

// The document templates of an application and its file dialog.
class CZDocManager
{
public:
    virtual ~CZDocManager();

    void AddDocTemplate(std::unique_ptr<CZMultiDocTemplate> docTemplate);
    const std::vector<std::unique_ptr<CZMultiDocTemplate>>& GetTemplates() const { return m_templates; }
    QList<CZDocument*> GetDocuments() const;

    // The template whose extensions fit the file, else the first; null without templates.
    CZMultiDocTemplate* FindTemplate(const QString& path) const;
    CZDocument* OpenDocumentFile(const QString& path);

    // "name|*.a;*.b|...|Alle Dateien (*.*)|*.*||" for one template or for all; defaultExtension
    // becomes the first extension without its dot.
    QString BuildFilter(const CZMultiDocTemplate* docTemplate, QString& defaultExtension) const;
    // The file dialog, starting in $(.WorkingDir). True when the user confirmed.
    virtual bool DoPromptFileName(QString& fileName, const QString& title, bool openDialog,
                                  const CZMultiDocTemplate* docTemplate, QObject* owner = nullptr);

private:
    std::vector<std::unique_ptr<CZMultiDocTemplate>> m_templates;
};
