#pragma once

#include "engine/RecordsetObserver.h"
#include "engine/ReportReceiver.h"
#include "support/DirectConnections.h"
#include "workbench/OutputPane.h"
#include "workbench/SQLInterpreter.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace vtltest {

// A grid that only counts what it is given.
class CountingGrid : public CZRecordsetObserver
{
public:
    using CZRecordsetObserver::OnRSRNewCellData;
    QString title;
    int maxRows = 0;
    int rows = 0;
    int cells = 0;
    int IsActive() const override { return 1; }
    int OnRSREndRow(CZRecordsetReader*, int) override
    {
        ++rows;
        return 1;
    }
    int OnRSRNewCellData(CZRecordsetReader*, int, int, const QString*) override
    {
        ++cells;
        return 1;
    }
};

// A script window without widgets: its output pane keeps the lines, its grids count rows.
class ScriptWindow : public CSQLInterpreter
{
public:
    explicit ScriptWindow(CSQLConnections& connections, const CZDSN& dsn = CZDSN(),
                          const QString& path = QStringLiteral("/skripte/test.vtlql"))
        : CSQLInterpreter(connections, &m_receiver), m_receiver(m_pane), m_path(path)
    {
        SetDocumentDSN(dsn);
        AddObserver(&m_pane);
    }
    ~ScriptWindow() override { RemoveObserver(&m_pane); }

    QStringList Lines() const
    {
        return m_pane.GetText().isEmpty() ? QStringList() : m_pane.GetText().split(QStringLiteral("\r\n"));
    }
    // The lines without the context prefix.
    QStringList Messages() const
    {
        QStringList result;
        for (QString line : Lines()) {
            if (line.startsWith(m_path + QStringLiteral(" > ")))
                line = line.mid(m_path.size() + 3);
            result.append(line);
        }
        return result;
    }
    const std::vector<std::unique_ptr<CountingGrid>>& AllGrids() const { return m_allGrids; }
    CZDSN DocumentDSN() const { return GetDocumentDSN(); }
    QStringList odbcKeywords = {QStringLiteral("SELECT"), QStringLiteral("UPDATE"), QStringLiteral("INSERT"),
                                QStringLiteral("DELETE"), QStringLiteral("CREATE"), QStringLiteral("DROP")};

protected:
    CZRecordsetObserver* CreateGrid(const QString& title, int maxRows) override
    {
        auto grid = std::make_unique<CountingGrid>();
        grid->title = title;
        grid->maxRows = maxRows;
        m_allGrids.push_back(std::move(grid));
        return m_allGrids.back().get();
    }
    void Pause(int) override {}
    void ClearOutput() override { m_pane.Clear(); }
    QString GetDocumentPath() const override { return m_path; }
    QStringList GetOdbcKeywords() const override { return odbcKeywords; }

private:
    class Receiver : public CZReportReceiver
    {
    public:
        explicit Receiver(COutputPane& pane) : m_pane(pane) {}
        void ReceiveReport(const CZReport& report) override { m_pane.AddReport(report); }

    private:
        COutputPane& m_pane;
    };

    COutputPane m_pane;
    Receiver m_receiver;
    QString m_path;
    std::vector<std::unique_ptr<CountingGrid>> m_allGrids;
};

}
