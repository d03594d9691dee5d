#include "ZDSN.h"
#include "engine/HeapTuning.h"
#include "ZDataSources.h"
#include "engine/Makros.h"
#include "engine/UserInterface.h"
#include "plugins/PluginKernel.h"
#include "vtlsl/VtlslInterrupt.h"
#include "vtlsl/VtlslOptions.h"
#include "vtlsl/VtlslPlugins.h"
#include "vtlsl/VtlslRunner.h"
#include "vtlsl/VtlslUserInterface.h"
#include "catalog/ConnectionService.h"
#include "catalog/RegistryConnections.h"
#include "catalog/ZConnectionInfo.h"
#include "catalog/ZConnections.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>
#include <cstdio>

#include <sys/prctl.h>

namespace {

int UsageError(const QString& message)
{
    std::fprintf(stderr, "vtlsl: %s\n", qPrintable(message));
    return 2;
}

// A display string names its type; a plain name is looked up as a user, then as a system data source.
bool ResolveDataSource(const QString& text, CZDSN& dsn)
{
    CZDSN parsed;
    if (parsed.Create(text)) {
        dsn = parsed;
        return true;
    }
    QList<CZDSN> known;
    KELV::ODBC::GetDataSources(known);
    for (const int type : {CZDSN::DSN_USER, CZDSN::DSN_SYSTEM}) {
        for (const CZDSN& candidate : std::as_const(known)) {
            if (candidate.GetType() == type && candidate.GetDSN() == text) {
                dsn = candidate;
                return true;
            }
        }
    }
    return false;
}

constexpr qint64 kMaxScriptBytes = qint64(256) << 20;

bool ReadScript(const QString& name, QString& text, QString& path, bool& tooLarge)
{
    tooLarge = false;
    QFile file;
    if (name == QLatin1String("-")) {
        if (!file.open(stdin, QIODevice::ReadOnly))
            return false;
    } else {
        file.setFileName(name);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        path = QFileInfo(name).absoluteFilePath();
    }
    // A script is text a person wrote; what is larger (or endless, like /dev/zero) is refused
    // before it fills the memory.
    const QByteArray bytes = file.read(kMaxScriptBytes + 1);
    if (bytes.size() > kMaxScriptBytes) {
        tooLarge = true;
        return false;
    }
    text = QString::fromUtf8(bytes);
    return true;
}

}

int main(int argc, char** argv)
{
    // The catalogs of the data sources a script connects to keep many small objects.
    ZUseLargeHeapPages();
    // The login from the environment is taken before anything can see it: macros load the
    // environment, and programs a script starts inherit it. A core file would hold it too.
    ::prctl(PR_SET_DUMPABLE, 0);
    const QString user = qEnvironmentVariable("VTL_UID");
    QString password = qEnvironmentVariable("VTL_PWD");
    qunsetenv("VTL_UID");
    qunsetenv("VTL_PWD");
    // A closed pipe is a failed write to report, not a silent end.
    std::signal(SIGPIPE, SIG_IGN);
    // Before any thread exists: Ctrl+C is waited for by a thread of its own.
    CVtlslInterrupt::BlockInterrupts();
    QCoreApplication app(argc, argv);
    VtlslOptions options;
    QString error;
    if (!options.Parse(QCoreApplication::arguments(), error)) {
        UsageError(error);
        std::fputs(qPrintable(VtlslOptions::Usage()), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(VtlslOptions::Usage()), stdout);
        return 0;
    }

    QString script;
    QString documentPath;
    bool tooLarge = false;
    if (!ReadScript(options.script, script, documentPath, tooLarge)) {
        if (tooLarge)
            return UsageError(QStringLiteral("Das Skript '%1' ist größer als 256 MB und wird nicht gelesen.").arg(options.script));
        return UsageError(QStringLiteral("Das Skript '%1' kann nicht gelesen werden.").arg(options.script));
    }

    const QString configDir = options.configDir.isEmpty()
        ? QDir::homePath() + QStringLiteral("/.config/VTL")
        : QFileInfo(options.configDir).absoluteFilePath();
    LE::MAKROS::DeclareMakro(QStringLiteral(".ConfigDir"), configDir);
    // Relative names in a script (export files, programs) mean the folder vtlsl was started in.
    LE::MAKROS::DeclareMakro(QStringLiteral(".WorkingDir"), QDir::currentPath());

    CZDSN dsn;
    if (!options.dsn.isEmpty() && !ResolveDataSource(options.dsn, dsn))
        return UsageError(QStringLiteral("Die Datenquelle '%1' ist nicht bekannt.").arg(options.dsn));

    CVtlslUserInterface userInterface(options.yes);
    CZUserInterface::SetCurrent(&userInterface);
    CVtlslConsole console;
    SetMainReportReceiver(&console);

    // Declared before the window so that it outlives the observers it hands out.
    CZPluginKernel kernel;
    // The program's connection registry without dialogs: the login from VTL_UID/VTL_PWD, otherwise
    // the remembered entry with its secret from the keyring. The program's connect rules apply
    // (a DISCONNECT asks, answered by --yes), but vtlsl never writes the configuration.
    CZConnections registry(nullptr);
    registry.LoadConnections();
    CConnectionService service(registry);
    service.SetPersistent(false);
    CRegistryConnections connections(service, user, password);
    ClearSecret(password);
    CVtlslOutput output;
    CVtlslWindow window(output);
    CVtlslRunner runner(connections, &window, options, documentPath, dsn);
    runner.AddObserver(&output);
    CVtlslPlugins plugins(kernel, runner);
    plugins.Load(options.plugins);
    plugins.Attach();
    const CVtlslInterrupt interrupt(runner.GetRunControl());

    int status = 0;
    if (dsn.IsValid() && !connections.Connect(dsn)) {
        std::fprintf(stderr, "vtlsl: Es konnte keine Verbindung zur Datenquelle '%s' aufgebaut werden.\n",
                     qPrintable(dsn.GetDSN()));
        status = 1;
    } else {
        // A Ctrl+C while connecting stops the run before its first statement.
        status = runner.RunScript(script, options.checkOnly ? 1 : 0) ? 0 : 1;
    }

    plugins.Detach();
    runner.RemoveObserver(&output);
    kernel.UnloadPlugins();
    SetMainReportReceiver(nullptr);
    CZUserInterface::SetCurrent(nullptr);
    // Output that did not arrive (full disk, closed pipe) makes the run a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("vtlsl: Die Ausgabe konnte nicht vollständig geschrieben werden.\n", stderr);
        status = 1;
    }
    return status;
}
