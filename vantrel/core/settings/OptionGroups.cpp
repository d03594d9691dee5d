/*
 * Reads and writes each group of program options against a CXml options element. Every group
 * except the general one keeps its values as attributes on one named child element. These groups
 * go through the base class's ReadElement and WriteElement helpers, with ReadRange and ReadFlag
 * given a fallback and, for ranges, two bounds. The general group instead keeps one "option" child
 * per key, matched case-insensitively by its "name" attribute. Its Write appends children for keys
 * the element does not yet have.
 */
#include "settings/OptionGroups.h"

#include "config/Xml.h"
#include "settings/OdbcKeywords.h"

#include <utility>

namespace {

const QString kOption = QStringLiteral("option");
const QString kName = QStringLiteral("name");

}

QStringList COptionsGeneral::Keys()
{
    return {QStringLiteral("WorkingDir"), QStringLiteral("MediaDir"), QStringLiteral("PluginDir")};
}

QString* COptionsGeneral::Value(const QString& key)
{
    // Shares the const lookup: as_const selects the const overload, and the cast hands back the
    // mutable access this non-const object already has.
    return const_cast<QString*>(std::as_const(*this).Value(key));
}

const QString* COptionsGeneral::Value(const QString& key) const
{
    // Keys match in any case, so "workingdir" finds m_workingDir; any other key gives nullptr.
    if (key.compare(QLatin1String("WorkingDir"), Qt::CaseInsensitive) == 0)
        return &m_workingDir;
    if (key.compare(QLatin1String("MediaDir"), Qt::CaseInsensitive) == 0)
        return &m_mediaDir;
    if (key.compare(QLatin1String("PluginDir"), Qt::CaseInsensitive) == 0)
        return &m_pluginDir;
    return nullptr;
}

void COptionsGeneral::Read(const CXml& options)
{
    for (const CXml& element : options.GetChildren()) {
        if (element.GetName() != kOption)
            continue;
        // An "option" child whose name matches none of the three keys is ignored.
        if (QString* value = Value(element.GetAttribute(kName)))
            *value = element.GetText();
    }
}

void COptionsGeneral::Write(CXml& options) const
{
    // The list starts with all three keys, and each key found in an existing element is struck
    // off. If the file has only WorkingDir, for example, MediaDir and PluginDir are appended after
    // the loop.
    QStringList missing = Keys();
    for (CXml& element : options.GetChildren()) {
        if (element.GetName() != kOption)
            continue;
        const QString name = element.GetAttribute(kName);
        if (const QString* value = Value(name)) {
            element.SetText(*value);
            // Each match is removed and i is stepped back so the entry that slides into its place
            // is still checked.
            for (qsizetype i = 0; i < missing.size(); ++i) {
                if (missing.at(i).compare(name, Qt::CaseInsensitive) == 0)
                    missing.removeAt(i--);
            }
        }
    }
    for (const QString& key : missing) {
        CXml element = options.AppendChild(kOption);
        element.SetAttribute(kName, key);
        // The dereference never sees null, because every key left comes from Keys() and Value
        // knows all three.
        element.SetText(*Value(key));
    }
}

void COptionsLogInOut::Read(const CXml& options)
{
    ReadElement(options, QStringLiteral("init"), [this](const CXml& e) {
        // The numbers are the fallback followed by the bounds, so OpenDB stays within 0 to 2,
        // matching the choices in the header.
        m_openDB = ReadRange(e, "OpenDB", 0, 0, 2);
        m_loadCursorLib = ReadFlag(e, "LoadCursorLib", true);
        m_loginTimeout = ReadRange(e, "LoginTimeout", 15, 0, 60);
    });
    ReadElement(options, QStringLiteral("exit"), [this](const CXml& e) {
        m_saveDocuments = ReadRange(e, "SaveDocuments", 1, 0, 2);
        // QuitConnections has only two choices, 0 and 1.
        m_quitConnections = ReadRange(e, "QuitConnections", 1, 0, 1);
    });
}

void COptionsLogInOut::Write(CXml& options) const
{
    WriteElement(options, QStringLiteral("init"), [this](CXml& e) {
        e.SetAttributeInt(QStringLiteral("OpenDB"), m_openDB);
        e.SetAttributeFlag(QStringLiteral("LoadCursorLib"), m_loadCursorLib);
        e.SetAttributeInt(QStringLiteral("LoginTimeout"), m_loginTimeout);
    });
    WriteElement(options, QStringLiteral("exit"), [this](CXml& e) {
        e.SetAttributeInt(QStringLiteral("SaveDocuments"), m_saveDocuments);
        e.SetAttributeInt(QStringLiteral("QuitConnections"), m_quitConnections);
    });
}

void COptionsGrid::Read(const CXml& options)
{
    ReadElement(options, QStringLiteral("grid"), [this](const CXml& e) {
        m_autoShow = ReadFlag(e, "AutoShow", true);
        m_enableColors = ReadFlag(e, "EnableColors", true);
        // Colours are taken as unsigned long with a fallback and no range check.
        m_colorBkg1 = e.GetAttributeULong(QStringLiteral("ColorBKG1"), 16763080);
        m_colorBkg2 = e.GetAttributeULong(QStringLiteral("ColorBKG2"), 16750230);
        m_colorNull = e.GetAttributeULong(QStringLiteral("ColorNULL"), 9868950);
        m_autoSize = ReadRange(e, "AutoSize", 0, 0, 3);
        // The upper bound is INT_MAX, so any non-negative int is accepted, and 0 means no limit.
        m_maxRows = ReadRange(e, "MaxRows", 200, 0, 2147483647);
    });
}

void COptionsGrid::Write(CXml& options) const
{
    WriteElement(options, QStringLiteral("grid"), [this](CXml& e) {
        e.SetAttributeFlag(QStringLiteral("AutoShow"), m_autoShow);
        e.SetAttributeFlag(QStringLiteral("EnableColors"), m_enableColors);
        e.SetAttributeULong(QStringLiteral("ColorBKG1"), m_colorBkg1);
        e.SetAttributeULong(QStringLiteral("ColorBKG2"), m_colorBkg2);
        e.SetAttributeULong(QStringLiteral("ColorNULL"), m_colorNull);
        e.SetAttributeInt(QStringLiteral("AutoSize"), m_autoSize);
        e.SetAttributeInt(QStringLiteral("MaxRows"), m_maxRows);
    });
}

// The keyword list is copied once here; Read and Write never touch it.
COptionsEditor::COptionsEditor() : m_keywords(OdbcKeywords())
{
}

void COptionsEditor::Read(const CXml& options)
{
    ReadElement(options, QStringLiteral("editor"), [this](const CXml& e) {
        m_lineNumbers = ReadFlag(e, "LineNumbers", true);
        m_codeCompletion = ReadFlag(e, "CodeCompletion", true);
        m_syntaxHighlighting = ReadFlag(e, "SyntaxHighlighting", true);
        // A malformed font keeps the current one.
        if (e.HasAttribute(QStringLiteral("Font")))
            m_font.FromString(e.GetAttribute(QStringLiteral("Font")));
    });
}

void COptionsEditor::Write(CXml& options) const
{
    WriteElement(options, QStringLiteral("editor"), [this](CXml& e) {
        e.SetAttributeFlag(QStringLiteral("LineNumbers"), m_lineNumbers);
        e.SetAttributeFlag(QStringLiteral("CodeCompletion"), m_codeCompletion);
        e.SetAttributeFlag(QStringLiteral("SyntaxHighlighting"), m_syntaxHighlighting);
        // The font is written in its 14-field text form, the one FromString accepts back.
        e.SetAttribute(QStringLiteral("Font"), m_font.ToString());
    });
}

void COptionsSQL::Read(const CXml& options)
{
    ReadElement(options, QStringLiteral("sql"), [this](const CXml& e) {
        m_quotes = ReadFlag(e, "Quotes", true);
        m_addComments = ReadFlag(e, "AddComments", true);
        m_addHeader = ReadFlag(e, "AddHeader", true);
        m_addConnectCmd = ReadFlag(e, "AddConnectCmd", true);
        m_addDisconnectCmd = ReadFlag(e, "AddDisconnectCmd", true);
        m_addGridViewCmd = ReadFlag(e, "AddGridViewCmd", true);
    });
}

void COptionsSQL::Write(CXml& options) const
{
    WriteElement(options, QStringLiteral("sql"), [this](CXml& e) {
        e.SetAttributeFlag(QStringLiteral("Quotes"), m_quotes);
        e.SetAttributeFlag(QStringLiteral("AddComments"), m_addComments);
        e.SetAttributeFlag(QStringLiteral("AddHeader"), m_addHeader);
        e.SetAttributeFlag(QStringLiteral("AddConnectCmd"), m_addConnectCmd);
        e.SetAttributeFlag(QStringLiteral("AddDisconnectCmd"), m_addDisconnectCmd);
        e.SetAttributeFlag(QStringLiteral("AddGridViewCmd"), m_addGridViewCmd);
    });
}

void COptionsConsole::Read(const CXml& options)
{
    ReadElement(options, QStringLiteral("console"), [this](const CXml& e) {
        m_autoShowLocal = ReadFlag(e, "AutoShowLocal", true);
        m_autoShowGlobal = ReadFlag(e, "AutoShowGlobal", true);
        m_autoShowMessageBox = ReadFlag(e, "AutoShowMessageBox", true);
    });
}

void COptionsConsole::Write(CXml& options) const
{
    WriteElement(options, QStringLiteral("console"), [this](CXml& e) {
        e.SetAttributeFlag(QStringLiteral("AutoShowLocal"), m_autoShowLocal);
        e.SetAttributeFlag(QStringLiteral("AutoShowGlobal"), m_autoShowGlobal);
        e.SetAttributeFlag(QStringLiteral("AutoShowMessageBox"), m_autoShowMessageBox);
    });
}

void COptionsSchemaBrowser::Read(const CXml& options)
{
    ReadElement(options, QStringLiteral("browser"), [this](const CXml& e) {
        m_showSelectColDlg = ReadFlag(e, "ShowSelectColDlg", true);
    });
}

void COptionsSchemaBrowser::Write(CXml& options) const
{
    // The browser group stores a single attribute.
    WriteElement(options, QStringLiteral("browser"),
                [this](CXml& e) { e.SetAttributeFlag(QStringLiteral("ShowSelectColDlg"), m_showSelectColDlg); });
}
