// Filling the schema browser's tree from a large catalog, against the catalog cache's own read of
// the same tables.
//   bench_browser CONNECT-STRING cache|tree [hidden]
// cache: the first read into an empty cache, nobody listening; tree: the same read while the
// schema browser hears of every new table and puts it into its tree; hidden: the browser is not
// shown (what its view costs). Prints rows, wall and processor seconds.
#include "catalog/SchemaBrowserBar.h"
#include "catalog/Schema.h"
#include "catalog/ZConnections.h"
#include "odbc/DBException.h"
#include "odbc/Database.h"

#include <QApplication>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The browser needs nothing of the program while it only inserts tables.
class IdleHost : public CSchemaBrowserHost
{
public:
    const CZConnections& Connections() const override { return m_none; }
    CCatalogReads& CatalogReads() override { return m_reads; }
    bool Connect(const CZDSN&) override { return false; }
    bool Disconnect(const CZDSN&) override { return false; }
    void SetActiveDSN(const CZDSN&) override {}
    void NewQuery(const CZDSN&, const QString&) override {}
    bool HasActiveView() const override { return false; }
    void SetDocumentDSN(const CZDSN&) override {}
    void ShowDataTypes(const CZDSN&, const QString&) override {}
    void ShowConformance(const CZDSN&) override {}
    void NewDataSource(const QString&, int) override {}
    void EditDataSource(const CZDSN&) override {}
    void DeleteDataSource(const CZDSN&) override {}
    void GenerateScript(int, const CZDSN&, CZODBCObject*) override {}

private:
    CZConnections m_none;
    CCatalogReads m_reads{m_none};
};

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CONNECT-STRING cache|tree\n", argv[0]);
        return 2;
    }
    CDatabase database;
    try {
        database.OpenEx(QString::fromLocal8Bit(argv[1]));
    } catch (const CDBException& e) {
        std::fprintf(stderr, "connect failed: %s\n", e.what());
        return 1;
    }
    IdleHost host;
    CSchemaBrowserBar bar(host);
    bar.resize(300, 600);
    if (argc < 4 || QLatin1String(argv[3]) != QLatin1String("hidden"))
        bar.show();
    bar.Fill();
    const bool tree = QLatin1String(argv[2]) == QLatin1String("tree");
    if (!tree)
        bar.Clear();  // nothing to insert into: the browser ignores what it hears
    CZSchema schema(database, CZDSN(QStringLiteral("Bench"), CZDSN::DSN_USER));

    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    schema.RefreshTables();
    app.processEvents();  // the view's layout of what was inserted
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    QStringList names;
    long rows = schema.GetTableNames(names);
    if (tree) {
        const QStandardItem* source = bar.Tree().FindDSN(CZDSN(QStringLiteral("Bench"), CZDSN::DSN_USER));
        const QStandardItem* folder = source ? CSchemaTree::FindChild(source, CSchemaTree::TypeFolder, QStringLiteral("TABLE")) : nullptr;
        rows = folder ? folder->rowCount() : 0;
    }
    std::printf("rows=%ld seconds=%.6f cpu=%.6f\n", rows, wall, cpu);
    return 0;
}
