#pragma once

#include <QList>
#include <QObject>
#include <QString>

class CZMultiDocTemplate;
class CZView;
class QIODevice;

// Base of the program's documents: a path, a title, the modified state and the views that show it.
class CZDocument : public QObject
{
    Q_OBJECT
public:
    explicit CZDocument(CZMultiDocTemplate* docTemplate = nullptr);
    ~CZDocument() override;

    CZMultiDocTemplate* GetDocTemplate() const { return m_template; }
    const QString& GetPathName() const { return m_path; }
    // Also makes the file name the title.
    virtual void SetPathName(const QString& path);
    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    virtual bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified) { m_modified = modified; }

    // Reads the document from the device, or writes it with storing; the base has nothing to move.
    virtual void Serialize(QIODevice& device, bool storing);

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
