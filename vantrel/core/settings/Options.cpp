/*
 * Loads and saves one option group through the "options" section of the configuration file, and
 * gives derived groups helpers for reading and writing their own child element. Load leaves every
 * value as it is when the file cannot be opened or the section is missing. Save creates the
 * section when needed and marks the configuration modified before closing it. ReadRange brings
 * out-of-range numbers into the range and warns only once per distinct element, key and text for
 * the life of the process.
 */
#include "settings/Options.h"

#include "config/VtlConfig.h"
#include "engine/ReportReceiver.h"

#include <QMutex>
#include <QSet>

#include <climits>

void COptions::Load()
{
    CVtlConfig config(m_configFile, true);
    if (!config.Open())
        return;
    const CXml options = config.GetNode(SectionName(), false);
    if (!options.IsNull())
        Read(options);
    config.Close();
}

void COptions::Save()
{
    CVtlConfig config(m_configFile, false);
    if (!config.Open())
        return;
    CXml options = config.GetNode(SectionName(), true);
    Write(options);
    config.SetModified(true);
    // A failed save is reported by the configuration itself.
    config.Close();
}

void COptions::ReadElement(const CXml& options, const QString& element, const std::function<void(const CXml&)>& read)
{
    const CXml group = CXml(options).GetChild(element);
    if (!group.IsNull())
        read(group);
}

void COptions::WriteElement(CXml& options, const QString& element, const std::function<void(CXml&)>& write)
{
    // Created when missing and emptied first, so children from an earlier write do not survive
    // next to the new ones.
    CXml group = options.GetChild(element, true);
    group.RemoveChildren();
    write(group);
}

int COptions::ReadRange(const CXml& element, const char* key, int readDefault, int low, int high)
{
    const QString name = QLatin1String(key);
    const QString text = element.GetAttribute(name);
    if (text.isEmpty())
        return readDefault;
    // The value is kept as long long, so a number outside the int range is still compared
    // correctly before it is cut down; with low 0 and high 100 the text "250" gives 100 and one
    // warning.
    const long long value = CXml::LeadingNumber(text);
    if (value >= low && value <= high)
        return int(value);
    const int clamped = value < low ? low : high;
    // Every load of the group would say it again (the options dialog reloads on Cancel).
    static QMutex mutex;
    static QSet<QString> told;
    // Element, key and raw text together form the key, so a different wrong value for the same
    // option warns again.
    const QString what = element.GetName() + QLatin1Char('/') + name + QLatin1Char('=') + text;
    bool first = false;
    {
        // The set is static and shared by every caller, so it is only touched under the lock.
        QMutexLocker lock(&mutex);
        first = !told.contains(what);
        told.insert(what);
    }
    if (first) {
        SendWarningReport(QStringLiteral("vtl.config: Der Wert '%1' der Option '%2' (Element '%3') liegt außerhalb von "
                                         "%4 bis %5; es gilt %6.")
                              .arg(text, name, element.GetName())
                              .arg(low)
                              .arg(high)
                              .arg(clamped));
    }
    return clamped;
}

bool COptions::ReadFlag(const CXml& element, const char* key, bool readDefault)
{
    return element.GetAttributeFlag(QLatin1String(key), readDefault);
}
