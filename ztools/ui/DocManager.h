#pragma once

#include "ui/Document.h"
#include "ui/View.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CZMultiDocTemplate;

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
