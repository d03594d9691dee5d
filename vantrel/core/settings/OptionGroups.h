#pragma once

#include "settings/FontDescription.h"
#include "settings/Options.h"

#include <QStringList>

// Working, media and plug-in directory: "option" elements named by their attribute "name".
class COptionsGeneral : public COptions
{
public:
    void Read(const CXml& options) override;
    void Write(CXml& options) const override;

    QString m_workingDir;
    QString m_mediaDir;
    QString m_pluginDir;

    static QStringList Keys();

private:
    QString* Value(const QString& key);
    const QString* Value(const QString& key) const;
};

// Element "init" (login) and "exit" (logout).
class COptionsLogInOut : public COptions
{
public:
    void Read(const CXml& options) override;
    void Write(CXml& options) const override;

    // 0 default, 1 always with the driver's dialog, 2 never with a dialog
    int m_openDB = 0;
    bool m_loadCursorLib = true;
    int m_loginTimeout = 15;
    // 0 ask if unsaved, 1 save without asking, 2 discard without asking
    int m_saveDocuments = 0;
    // 0 ask, 1 close at once
    int m_quitConnections = 0;
};

// Element "grid".
class COptionsGrid : public COptions
{
public:
    void Read(const CXml& options) override;
    void Write(CXml& options) const override;

    bool m_autoShow = true;
    bool m_enableColors = true;
    // RGB with red in the low byte.
    unsigned long m_colorBkg1 = 16763080;
    unsigned long m_colorBkg2 = 16750230;
    unsigned long m_colorNull = 9868950;
    // 0 standard, 1 fit the header, 2 fit the data, 3 fit header and data
    int m_autoSize = 0;
    // 0: no limit
    int m_maxRows = 150;
};

// Element "editor"; also the keyword list offered to the editor (never stored).
class COptionsEditor : public COptions
{
public:
    COptionsEditor();
    void Read(const CXml& options) override;
    void Write(CXml& options) const override;

    bool m_lineNumbers = true;
    bool m_codeCompletion = true;
    bool m_syntaxHighlighting = true;
    CFontDescription m_font;
    QStringList m_keywords;
};

// Element "sql": how scripts are generated.
class COptionsSQL : public COptions
{
public:
    void Read(const CXml& options) override;
    void Write(CXml& options) const override;

    bool m_quotes = true;
    bool m_addComments = true;
    bool m_addHeader = true;
    bool m_addConnectCmd = true;
    bool m_addDisconnectCmd = false;
    bool m_addGridViewCmd = true;
};

// Element "console".
class COptionsConsole : public COptions
{
public:
    void Read(const CXml& options) override;
    void Write(CXml& options) const override;

    bool m_autoShowLocal = true;
    bool m_autoShowGlobal = false;
    bool m_autoShowMessageBox = true;
};

// Element "browser".
class COptionsSchemaBrowser : public COptions
{
public:
    void Read(const CXml& options) override;
    void Write(CXml& options) const override;

    bool m_showSelectColDlg = true;
};
