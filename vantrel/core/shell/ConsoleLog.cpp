#include "shell/ConsoleLog.h"

#include <QFileInfo>
#include <QSaveFile>

int CConsoleLog::AddReport(const CZReport& report, const QDateTime& when)
{
    const int category = CZReport::Category(report.GetKind());
    // Debug rows never raise the level, system messages never count.
    if (category > m_severity && category <= 3)
        m_severity = category;
    const QString source = report.GetSource().isEmpty() ? QStringLiteral("System") : report.GetSource();
    m_rows.prepend(Row{FormatTime(when), source, report.GetText(), category});
    return category;
}

void CConsoleLog::Clear()
{
    m_rows.clear();
    m_severity = 0;
}

QString CConsoleLog::FormatTime(const QDateTime& when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    return QString::asprintf("%02d.%02d.%04d %02d:%02d:%02d", date.day(), date.month(), date.year(), time.hour(),
                             time.minute(), time.second());
}

bool CConsoleLog::SaveLog(const QString& path) const
{
    QSaveFile file(path);
    const bool isNew = !QFileInfo::exists(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Messages name servers, users and paths: a new log is for its owner only.
    if (isNew && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    for (const Row& row : m_rows) {
        // Fields go out as they are: a ";" inside a text is not escaped. Lines end in CR LF, as
        // the log files of this program always have.
        const QString line = row.time + u';' + row.source + u';' + row.text + QStringLiteral("\r\n");
        file.write(line.toUtf8());
    }
    return file.commit();
}
