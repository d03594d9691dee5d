/*
 * Reads and writes the program's option groups in the XML configuration file. COptionsGeneral
 * keeps three directory paths as "option" elements told apart by a name attribute, and updates or
 * appends them on Save. Every other group hands LoadElement and SaveElement lambdas that read or
 * write attributes of one or two named elements. Reads give each attribute a fallback and clamp
 * ranged numbers, while saves write the members as they stand, unclamped.
 */
#include "settings/OptionGroups.h"

#include "config/VtlConfig.h"
#include "config/Xml.h"
#include "settings/OdbcKeywords.h"

#include <algorithm>

namespace {

const QString kOption = QStringLiteral("option");
const QString kName = QStringLiteral("name");

// A hand-edited file may hold any number; the program only knows the range it offers.
int readRange(const CXml& element, const char* key, int readDefault, int low, int high)
{
    // For example readRange(e, "OpenDB", 0, 0, 2) turns a stored 5 into 2 and -3 into 0; the
    // fallback passes through the same clamp.
    return std::clamp(element.GetAttributeInt(QLatin1String(key), readDefault), low, high);
}

bool readFlag(const CXml& element, const char* key, bool readDefault)
{
    return element.GetAttributeFlag(QLatin1String(key), readDefault);
}

}

QStringList COptionsGeneral::Keys()
{
    return {QStringLiteral("WorkingDir"), QStringLiteral("MediaDir"), QStringLiteral("PluginDir")};
}

// Names match case-insensitively and an unknown one gives null, so Load skips it and Save leaves
// that element as it is.
QString* COptionsGeneral::Value(const QString& key)
{
    if (key.compare(QLatin1String("WorkingDir"), Qt::CaseInsensitive) == 0)
        return &m_workingDir;
    if (key.compare(QLatin1String("MediaDir"), Qt::CaseInsensitive) == 0)
        return &m_mediaDir;
    if (key.compare(QLatin1String("PluginDir"), Qt::CaseInsensitive) == 0)
        return &m_pluginDir;
    return nullptr;
}

void COptionsGeneral::Load()
{
    CVtlConfig config(m_configFile, true);
    // If the file cannot be opened the members keep their current values.
    if (!config.Open())
        return;
    // Only "option" children count, and a name given twice ends with the later element's text.
    for (const CXml& element : config.GetNode(SectionName(), false).GetChildren()) {
        if (element.GetName() != kOption)
            continue;
        if (QString* value = Value(element.GetAttribute(kName)))
            *value = element.GetText();
    }
    config.Close();
}

void COptionsGeneral::Save()
{
    CVtlConfig config(m_configFile, false);
    if (!config.Open())
        return;
    CXml options = config.GetNode(SectionName(), true);
    // missing starts with every key; each one found in the file is struck off, and what remains is
    // appended afterwards.
    QStringList missing = Keys();
    for (CXml& element : options.GetChildren()) {
        if (element.GetName() != kOption)
            continue;
        const QString name = element.GetAttribute(kName);
        if (const QString* value = Value(name)) {
            element.SetText(*value);
            for (qsizetype i = 0; i < missing.size(); ++i) {
                // The i-- after removeAt rechecks the slot that the next entry moved into.
                if (missing.at(i).compare(name, Qt::CaseInsensitive) == 0)
                    missing.removeAt(i--);
            }
        }
    }
    // Example: a file holding only WorkingDir gets its text updated above and new elements for
    // MediaDir and PluginDir here.
    for (const QString& key : missing) {
        CXml element = options.AppendChild(kOption);
        element.SetAttribute(kName, key);
        // Value cannot give null here, since each entry of Keys() matches one of its branches.
        element.SetText(*Value(key));
    }
    config.SetModified(true);
    config.Close();
}

void COptionsLogInOut::Load()
{
    LoadElement(QStringLiteral("init"), [this](const CXml& e) {
        // OpenDB is read as 0 to 2 and LoginTimeout as 0 to 60 with 15 as fallback; a stored 90
        // becomes 60.
        m_openDB = readRange(e, "OpenDB", 0, 0, 2);
        m_loadCursorLib = readFlag(e, "LoadCursorLib", true);
        m_loginTimeout = readRange(e, "LoginTimeout", 15, 0, 60);
    });
    LoadElement(QStringLiteral("exit"), [this](const CXml& e) {
        m_saveDocuments = readRange(e, "SaveDocuments", 1, 0, 2);
        // QuitConnections is kept as an int clamped to 0 or 1 and written back with
        // SetAttributeInt, not as a flag.
        m_quitConnections = readRange(e, "QuitConnections", 1, 0, 1);
    });
}

void COptionsLogInOut::Save()
{
    // Both elements go through one SaveElements call, each with its own writer.
    SaveElements({
        {QStringLiteral("init"),
         [this](CXml& e) {
             e.SetAttributeInt(QStringLiteral("OpenDB"), m_openDB);
             e.SetAttributeFlag(QStringLiteral("LoadCursorLib"), m_loadCursorLib);
             e.SetAttributeInt(QStringLiteral("LoginTimeout"), m_loginTimeout);
         }},
        {QStringLiteral("exit"),
         [this](CXml& e) {
             e.SetAttributeInt(QStringLiteral("SaveDocuments"), m_saveDocuments);
             e.SetAttributeInt(QStringLiteral("QuitConnections"), m_quitConnections);
         }},
    });
}

void COptionsGrid::Load()
{
    LoadElement(QStringLiteral("grid"), [this](const CXml& e) {
        m_autoShow = readFlag(e, "AutoShow", true);
        m_enableColors = readFlag(e, "EnableColors", true);
        // Colour values are read as unsigned long and are not range-checked.
        m_colorBkg1 = e.GetAttributeULong(QStringLiteral("ColorBKG1"), 16763080);
        m_colorBkg2 = e.GetAttributeULong(QStringLiteral("ColorBKG2"), 16750230);
        m_colorNull = e.GetAttributeULong(QStringLiteral("ColorNULL"), 9868950);
        m_autoSize = readRange(e, "AutoSize", 0, 0, 3);
        // The upper bound is the largest int, so only a negative MaxRows is changed, to 0.
        m_maxRows = readRange(e, "MaxRows", 200, 0, 2147483647);
    });
}

void COptionsGrid::Save()
{
    SaveElement(QStringLiteral("grid"), [this](CXml& e) {
        e.SetAttributeFlag(QStringLiteral("AutoShow"), m_autoShow);
        e.SetAttributeFlag(QStringLiteral("EnableColors"), m_enableColors);
        e.SetAttributeULong(QStringLiteral("ColorBKG1"), m_colorBkg1);
        e.SetAttributeULong(QStringLiteral("ColorBKG2"), m_colorBkg2);
        e.SetAttributeULong(QStringLiteral("ColorNULL"), m_colorNull);
        e.SetAttributeInt(QStringLiteral("AutoSize"), m_autoSize);
        e.SetAttributeInt(QStringLiteral("MaxRows"), m_maxRows);
    });
}

// The keyword list starts from OdbcKeywords() when the object is built; Load and Save here neither
// read nor write it.
COptionsEditor::COptionsEditor() : m_keywords(OdbcKeywords())
{
}

void COptionsEditor::Load()
{
    LoadElement(QStringLiteral("editor"), [this](const CXml& e) {
        m_lineNumbers = readFlag(e, "LineNumbers", true);
        m_codeCompletion = readFlag(e, "CodeCompletion", true);
        m_syntaxHighlighting = readFlag(e, "SyntaxHighlighting", true);
        // A malformed font keeps the current one.
        if (e.HasAttribute(QStringLiteral("Font")))
            m_font.FromString(e.GetAttribute(QStringLiteral("Font")));
    });
}

void COptionsEditor::Save()
{
    SaveElement(QStringLiteral("editor"), [this](CXml& e) {
        e.SetAttributeFlag(QStringLiteral("LineNumbers"), m_lineNumbers);
        e.SetAttributeFlag(QStringLiteral("CodeCompletion"), m_codeCompletion);
        e.SetAttributeFlag(QStringLiteral("SyntaxHighlighting"), m_syntaxHighlighting);
        // The font is always written, as the string from ToString that Load reads back through
        // FromString.
        e.SetAttribute(QStringLiteral("Font"), m_font.ToString());
    });
}

void COptionsSQL::Load()
{
    LoadElement(QStringLiteral("sql"), [this](const CXml& e) {
        // Every SQL flag has true as its fallback.
        m_quotes = readFlag(e, "Quotes", true);
        m_addComments = readFlag(e, "AddComments", true);
        m_addHeader = readFlag(e, "AddHeader", true);
        m_addConnectCmd = readFlag(e, "AddConnectCmd", true);
        m_addDisconnectCmd = readFlag(e, "AddDisconnectCmd", true);
        m_addGridViewCmd = readFlag(e, "AddGridViewCmd", true);
    });
}

void COptionsSQL::Save()
{
    SaveElement(QStringLiteral("sql"), [this](CXml& e) {
        e.SetAttributeFlag(QStringLiteral("Quotes"), m_quotes);
        e.SetAttributeFlag(QStringLiteral("AddComments"), m_addComments);
        e.SetAttributeFlag(QStringLiteral("AddHeader"), m_addHeader);
        e.SetAttributeFlag(QStringLiteral("AddConnectCmd"), m_addConnectCmd);
        e.SetAttributeFlag(QStringLiteral("AddDisconnectCmd"), m_addDisconnectCmd);
        e.SetAttributeFlag(QStringLiteral("AddGridViewCmd"), m_addGridViewCmd);
    });
}

void COptionsConsole::Load()
{
    LoadElement(QStringLiteral("console"), [this](const CXml& e) {
        m_autoShowLocal = readFlag(e, "AutoShowLocal", true);
        m_autoShowGlobal = readFlag(e, "AutoShowGlobal", true);
        m_autoShowMessageBox = readFlag(e, "AutoShowMessageBox", true);
    });
}

void COptionsConsole::Save()
{
    SaveElement(QStringLiteral("console"), [this](CXml& e) {
        e.SetAttributeFlag(QStringLiteral("AutoShowLocal"), m_autoShowLocal);
        e.SetAttributeFlag(QStringLiteral("AutoShowGlobal"), m_autoShowGlobal);
        e.SetAttributeFlag(QStringLiteral("AutoShowMessageBox"), m_autoShowMessageBox);
    });
}

void COptionsSchemaBrowser::Load()
{
    LoadElement(QStringLiteral("browser"), [this](const CXml& e) {
        // This is the flag that the column-selection dialog clears and saves when its box is
        // ticked.
        m_showSelectColDlg = readFlag(e, "ShowSelectColDlg", true);
    });
}

void COptionsSchemaBrowser::Save()
{
    SaveElement(QStringLiteral("browser"),
                [this](CXml& e) { e.SetAttributeFlag(QStringLiteral("ShowSelectColDlg"), m_showSelectColDlg); });
}
