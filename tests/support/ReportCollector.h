#pragma once

#include "engine/ReportReceiver.h"

#include <QList>
#include <QStringList>

namespace vtltest {

// A receiver that keeps every report it is given, in order.
class ReportCollector : public CZReportReceiver
{
public:
    void ReceiveReport(const CZReport& report) override { reports.append(report); }

    QStringList texts() const
    {
        QStringList result;
        for (const CZReport& report : reports)
            result.append(report.GetText());
        return result;
    }

    QList<CZReport> reports;
};

}
