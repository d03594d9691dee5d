/*
 * Holds the defaults that each new observer copies and the list of observers alive, so the plug-in
 * can be removed only once every observer is deleted. Of the defaults only the encoding is kept in
 * the configuration, read at construction and written when the settings dialog changes it.
 */
#include "TextExportPlugin.h"

#include "TextExport.h"
#include "TextExportUi.h"

#include "config/VtlConfig.h"

#include <memory>

namespace {

// The one default the configuration keeps: a file without it means ISO 8859-1.
const QString kSection = QStringLiteral("textexport");
const QString kEncoding = QStringLiteral("encoding");
const QString kUtf8 = QStringLiteral("UTF-8");
const QString kLatin1 = QStringLiteral("ISO-8859-1");

}

CTextExportPlugin::CTextExportPlugin() : CZPluginObject(QStringLiteral("Text Export"))
{
    LoadDefaults();
}

void CTextExportPlugin::LoadDefaults()
{
    CVtlConfig config;
    if (!config.Open())
        return;
    // An empty or unknown value means ISO 8859-1; only UTF-8 or UTF8, in any case, select UTF-8.
    const QString encoding = config.GetNode(kSection, false).GetAttribute(kEncoding);
    const bool utf8 = encoding.compare(kUtf8, Qt::CaseInsensitive) == 0
        || encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
    m_defaults.encoding = utf8 ? CTextExportPP::Encoding::Utf8 : CTextExportPP::Encoding::Latin1;
    config.Close();
}

void CTextExportPlugin::SaveDefaults() const
{
    CVtlConfig config(QString(), false);
    if (!config.Open())
        return;
    config.GetNode(kSection, true)
        .SetAttribute(kEncoding, m_defaults.encoding == CTextExportPP::Encoding::Utf8 ? kUtf8 : kLatin1);
    config.SetModified(true);
    // A failed save is reported by the configuration itself.
    config.Close();
}

CTextExportPlugin::~CTextExportPlugin() = default;

CZRecordsetObserver* CTextExportPlugin::CreateObserver(CZPlugin* plugin)
{
    // Handed to the reader, which gives it back through its Delete.
    auto observer = std::make_unique<CTextExport>(plugin, m_defaults);
    // The unique_ptr still owns the observer while it is appended, so a throwing append frees it.
    m_observers.append(observer.get());
    return observer.release();
}

bool CTextExportPlugin::DeleteObserver(CZRecordsetObserver* observer)
{
    return m_observers.removeOne(observer);
}

int CTextExportPlugin::DoSettingsDlg()
{
    const CTextExportPP::Encoding before = m_defaults.encoding;
    const int result = TextExportDialogs::Settings(QStringLiteral("Eigenschaften (Defaults)"), m_defaults);
    // The configuration is written only when the encoding changed.
    if (m_defaults.encoding != before)
        SaveDefaults();
    return result;
}

int CTextExportPlugin::DoAboutDlg()
{
    return TextExportDialogs::About();
}

bool CTextExportPlugin::CanBeRemoved() const
{
    // Any observer not yet given back through DeleteObserver keeps the plug-in in place.
    return m_observers.isEmpty();
}

bool CTextExportPlugin::CanBeDeactivated() const
{
    return true;
}
