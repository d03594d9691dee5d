#pragma once

#include "engine/BuiltinMakros.h"

#include "ui/DocManager.h"

#include <QObject>
#include <QString>

#include <memory>

class CZMainFrame;
class CZView;

// The application base of the system's programs. It lives beside the QApplication (which must
// exist first) so that a program, and a test, can start and stop it like the classic application
// object: InitInstance, the event loop, ExitInstance.
class CZWinAppEx : public QObject
{
    Q_OBJECT
public:
    CZWinAppEx();
    ~CZWinAppEx() override;

    virtual bool InitInstance();
    virtual int ExitInstance();

    // To every view of every document, then to every dockable pane of the main window.
    virtual void UpdateAllViews(CZView* sender, qintptr hint, QObject* hintObject);
    // The built-in macros of every program (engine/BuiltinMakros).
    virtual bool DeclareMakros();
    virtual bool DeleteMakros();
    // A null path means that none was given.
    virtual bool VerifyPaths(const QString& label, const QString& path) const;
    virtual int GetXmlProfileInt(const QString& path, const QString& entry, int defaultValue);
    virtual bool WriteXmlProfileInt(const QString& path, const QString& entry, int value);
    virtual QString GetXmlProfileString(const QString& path, const QString& entry, const QString& defaultValue);
    virtual bool WriteXmlProfileString(const QString& path, const QString& entry, const QString& value);

    // "%d.%d.%d.%d " from the version in a shared library's file name; "n/a" when it has none.
    static QString GetVersion(const QString& fileName);
    // The version of libztools itself.
    static QString GetVersion();
    // The folder of libztools; empty when it cannot be told.
    static QString GetInstallationPath();
    // The product's home page: the start of $(.Homepage) and $(.HelpURL).
    virtual QString GetHomepage() const;

    CZDocManager& GetDocManager() { return m_docManager; }
    void AddDocTemplate(std::unique_ptr<CZMultiDocTemplate> docTemplate);
    CZMainFrame* GetMainWnd() const { return m_mainWnd; }
    void SetMainWnd(CZMainFrame* frame) { m_mainWnd = frame; }

    // The one application object, null when none exists.
    static CZWinAppEx* Instance();

    static QString DefaultHomepage() { return BuiltinMakros::DefaultHomepage(); }

private:
    CZDocManager m_docManager;
    CZMainFrame* m_mainWnd = nullptr;
};
