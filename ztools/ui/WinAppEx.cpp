/*
 * Provides the application object. It keeps a single instance pointer, declares macros at start
 * and removes them at exit, and checks paths, reporting each outcome. Settings are read and
 * written as attributes of nodes in the XML configuration, and the version and installation folder
 * come from the library's file. Each settings call opens and closes the configuration itself.
 * UpdateAllViews passes an update to every document's views and then to the main window's panes.
 */
#include "ui/WinAppEx.h"

#include "config/PathName.h"
#include "config/VtlConfig.h"
#include "engine/BuiltinMakros.h"
#include "engine/Makros.h"
#include "engine/ReportReceiver.h"
#include "ui/HelpProvider.h"
#include "ui/MainFrame.h"
#include "ZToolsVersion.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <dlfcn.h>

namespace {
// This holds the most recently constructed instance. A destructor clears it only when it still
// points to that object.
CZWinAppEx* g_instance = nullptr;

// libztools, found through the address of one of its functions: its file names the product's
// version and folder (the widget part is a library of its own beside it).
QString LibraryFile()
{
    Dl_info info{};
    // When dladdr fails, the empty result makes GetVersion return "n/a" and GetInstallationPath
    // return an empty string.
    if (dladdr(reinterpret_cast<const void*>(&ZToolsVersion), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}
}

CZWinAppEx::CZWinAppEx()
{
    g_instance = this;
}

CZWinAppEx::~CZWinAppEx()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CZWinAppEx* CZWinAppEx::Instance()
{
    return g_instance;
}

bool CZWinAppEx::InitInstance()
{
    DeclareMakros();
    return true;
}

int CZWinAppEx::ExitInstance()
{
    DeleteMakros();
    return 0;
}

QString CZWinAppEx::GetHomepage() const
{
    return DefaultHomepage();
}

bool CZWinAppEx::DeclareMakros()
{
    return BuiltinMakros::Declare(GetHomepage()) == 12;
}

bool CZWinAppEx::DeleteMakros()
{
    return BuiltinMakros::Delete() == 5;
}

bool CZWinAppEx::VerifyPaths(const QString& label, const QString& path) const
{
    // A null path gets a system report and an empty or missing one a warning; both return false.
    if (path.isNull()) {
        SendSystemReport(QStringLiteral("Kein %1 angegeben.").arg(label));
        return false;
    }
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        SendWarningReport(QStringLiteral("Das angegebene %1 '%2' existiert nicht.").arg(label, path));
        return false;
    }
    SendSystemReport(QStringLiteral("%1: '%2'.").arg(label, path));
    return true;
}

QString CZWinAppEx::GetXmlProfileString(const QString& path, const QString& entry, const QString& defaultValue)
{
    CVtlConfig config(QString(), true);
    // A configuration that cannot be opened yields the default.
    if (!config.Open())
        return defaultValue;
    QString result = defaultValue;
    const CXml node = config.Find(path, false);
    if (!node.IsNull()) {
        const QString value = node.GetAttribute(entry);
        // An empty attribute counts as missing, so the default is returned.
        if (!value.isEmpty())
            result = value;
    }
    config.Close();
    return result;
}

bool CZWinAppEx::WriteXmlProfileString(const QString& path, const QString& entry, const QString& value)
{
    CVtlConfig config(QString(), false);
    if (!config.Open())
        return false;
    CXml node = config.Find(path, true);
    // When no node is found, the configuration is closed without being marked as modified.
    if (node.IsNull()) {
        config.Close();
        return false;
    }
    node.SetAttribute(entry, value);
    config.SetModified(true);
    // Whether the write succeeded is whatever Close reports.
    return config.Close();
}

int CZWinAppEx::GetXmlProfileInt(const QString& path, const QString& entry, int defaultValue)
{
    const QString text = GetXmlProfileString(path, entry, QString());
    // A missing or empty entry gives the default; otherwise only the number at the start of the
    // text counts.
    if (text.isEmpty())
        return defaultValue;
    return int(CXml::LeadingNumber(text));
}

bool CZWinAppEx::WriteXmlProfileInt(const QString& path, const QString& entry, int value)
{
    return WriteXmlProfileString(path, entry, QString::number(value));
}

QString CZWinAppEx::GetVersion(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return QStringLiteral("n/a");
    // The loader follows the links to the file whose name carries the whole version.
    const QString real = info.canonicalFilePath();
    // Groups that do not match capture nothing, and those become 0. Example: "libx.so.5.2.1" gives
    // the parts 5, 2, 1 and 0.
    static const QRegularExpression pattern(QStringLiteral("\\.so\\.(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?(?:\\.(\\d+))?$"));
    const QRegularExpressionMatch match = pattern.match(real);
    if (!match.hasMatch())
        return QStringLiteral("n/a");
    int parts[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        parts[i] = match.captured(i + 1).toInt();
    return QString::asprintf("%d.%d.%d.%d%s", parts[0], parts[1], parts[2], parts[3], " ");
}

QString CZWinAppEx::GetVersion()
{
    const QString file = LibraryFile();
    if (file.isEmpty())
        return QStringLiteral("n/a");
    return GetVersion(file);
}

QString CZWinAppEx::GetInstallationPath()
{
    const QString file = LibraryFile();
    if (file.isEmpty())
        return QString();
    return QFileInfo(file).absolutePath();
}

void CZWinAppEx::AddDocTemplate(std::unique_ptr<CZMultiDocTemplate> docTemplate)
{
    m_docManager.AddDocTemplate(std::move(docTemplate));
}

void CZWinAppEx::UpdateAllViews(CZView* sender, qintptr hint, QObject* hintObject)
{
    // The documents are updated first, then the main window's panes if there is a main window.
    const QList<CZDocument*> documents = m_docManager.GetDocuments();
    for (CZDocument* document : documents)
        document->UpdateAllViews(sender, hint, hintObject);
    if (m_mainWnd)
        m_mainWnd->UpdateAllPanes(sender, hint, hintObject);
}
