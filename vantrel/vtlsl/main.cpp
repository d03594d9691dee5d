#include "ZDSN.h"
#include "ZDataSources.h"
#include "ZToolsVersion.h"
#include "engine/BuiltinMakros.h"
#include "engine/UserInterface.h"
#include "plugins/PluginKernel.h"
#include "settings/OptionsManager.h"
#include "session/WorkbenchSession.h"
#include "vtlsl/VtlslInterrupt.h"
#include "vtlsl/VtlslOptions.h"
#include "vtlsl/VtlslPlugins.h"
#include "vtlsl/VtlslRunner.h"
#include "vtlsl/VtlslStreaming.h"
#include "vtlsl/VtlslUserInterface.h"
#include "workbench/RegistryConnections.h"
#include "catalog/ZConnectionInfo.h"
#include "catalog/ZConnections.h"
#include "settings/OptionGroups.h"
#include "shell/ProgramMakros.h"
#include "shell/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include <sys/prctl.h>
#include <unistd.h>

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

// The macros the desktop declares at its start, from the same settings store (read only): the
// built-in ones, the directories and the context. A headless run's working folder, unless one is
// configured, is the folder it was started in, where relative names in a script point as well.
void DeclareProgramMakros(const VtlslOptions& options)
{
    CSettingsStore settings;
    settings.Open();
    BuiltinMakros::Declare(CProgramMakros::Homepage(settings));
    const QString configDir = options.configDir.isEmpty()
        ? CProgramMakros::ConfigDirCandidate(QString(), settings)
        : QFileInfo(options.configDir).absoluteFilePath();
    CProgramMakros::DeclareDirectories(CProgramMakros::ReadDirectories(settings, configDir, QDir::currentPath()));
    CProgramMakros::DeclareContextMakros(settings);
}

// What a new script window of the desktop takes from the configuration's options.
void ApplyOptions(CVtlslRunner& runner, COptionsManager& programOptions, const VtlslOptions& options)
{
    COptionsGrid& grid = programOptions.m_grid;
    COptionsConsole& console = programOptions.m_console;
    const COptionsEditor& editor = programOptions.m_editor;
    for (COptions* group : std::initializer_list<COptions*>{&grid, &console, &programOptions.m_editor})
        group->Load();
    // The command line's limit counts for this run only; the script's GRIDVIEW MAXROWS still wins.
    if (options.maxRows)
        grid.m_maxRows = *options.maxRows;
    runner.SetRunSettings(CSQLInterpreter::SettingsFromOptions(grid, console));
    runner.SetOdbcKeywords(CSQLInterpreter::OdbcKeywordsFrom(editor.m_keywords));
}

// unsetenv only takes the entry out of the list; its bytes stay in the environment the process
// was started with, which /proc/<pid>/environ shows for as long as it runs. The value is
// overwritten there first.
void WipeEnvironmentValue(const char* name)
{
    const size_t length = std::strlen(name);
    for (char** entry = environ; entry && *entry; ++entry) {
        if (std::strncmp(*entry, name, length) == 0 && (*entry)[length] == '=')
            explicit_bzero(*entry + length + 1, std::strlen(*entry + length + 1));
    }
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

int RunProgram(int argc, char** argv)
{
    // The login from the environment is taken before anything can see it: macros load the
    // environment, and programs a script starts inherit it. A core file would hold it too.
    ::prctl(PR_SET_DUMPABLE, 0);
    const QString user = qEnvironmentVariable("VTL_UID");
    QString password = qEnvironmentVariable("VTL_PWD");
    WipeEnvironmentValue("VTL_PWD");
    qunsetenv("VTL_UID");
    qunsetenv("VTL_PWD");
    // A closed pipe is a failed write to report, not a silent end.
    std::signal(SIGPIPE, SIG_IGN);
    // Before any thread exists: Ctrl+C is waited for by a thread of its own, from here on, so that
    // it ends vtlsl also while the script, the configuration or a plug-in is still being read.
    CVtlslInterrupt::BlockInterrupts();
    CVtlslInterrupt interrupt;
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
    if (options.version) {
        std::printf("vtlsl %s\n", qPrintable(ZToolsVersion()));
        return 0;
    }

    // Data goes out in large blocks; the printers flush at the end of each result set.
    if (options.IsMachineOutput())
        std::setvbuf(stdout, nullptr, _IOFBF, size_t(1) << 20);

    QString script = options.command.value_or(QString());
    QString documentPath;
    bool tooLarge = false;
    if (!options.command && !ReadScript(options.script, script, documentPath, tooLarge)) {
        if (tooLarge)
            return UsageError(QStringLiteral("Das Skript '%1' ist größer als 256 MB und wird nicht gelesen.").arg(options.script));
        return UsageError(QStringLiteral("Das Skript '%1' kann nicht gelesen werden.").arg(options.script));
    }

    // Reports from here on reach standard error, also what reading the settings has to say.
    const VtlslProtocol protocol(options);
    CVtlslConsole console(protocol);
    const struct ConsoleReceiver {
        explicit ConsoleReceiver(CZReportReceiver* receiver) { SetMainReportReceiver(receiver); }
        ~ConsoleReceiver() { SetMainReportReceiver(nullptr); }
        ConsoleReceiver(const ConsoleReceiver&) = delete;
        ConsoleReceiver& operator=(const ConsoleReceiver&) = delete;
    } receiver(&console);
    DeclareProgramMakros(options);

    CZDSN dsn;
    if (!options.connect.isEmpty())
        dsn.Set(CConnectString::Parse(options.connect).ToString(), CZDSN::DSN_NONE);
    else if (!options.dsn.isEmpty() && !ResolveDataSource(options.dsn, dsn))
        return UsageError(QStringLiteral("Die Datenquelle '%1' ist nicht bekannt.").arg(options.dsn));

    CVtlslUserInterface userInterface(options.yes);
    CZUserInterface::SetCurrent(&userInterface);

    // The program's connections without dialogs: the login from VTL_UID/VTL_PWD, otherwise the
    // remembered entry with its secret from the keyring. The program's connect rules apply (a
    // DISCONNECT asks, answered by --yes), but vtlsl never writes the configuration, and a script
    // run needs no catalog cache: reading one would cost every connect the table list. Declared
    // before the window so that its plug-in kernel outlives the observers it hands out.
    CWorkbenchSessionOptions sessionOptions;
    sessionOptions.user = user;
    sessionOptions.password = password;
    sessionOptions.persistent = false;
    sessionOptions.followOptions = false;
    CWorkbenchSession session(sessionOptions);
    ClearSecret(sessionOptions.password);
    ClearSecret(password);
    session.LoadConnections();
    CZConnections& registry = session.Connections();
    VtlslStreaming::Prepare(registry, script, !options.quiet && options.output != VtlslOptions::OutputNone);
    CRegistryConnections& connections = session.ScriptConnections();
    CVtlslOutput output(protocol);
    CVtlslWindow window(output);
    CVtlslRunner runner(connections, &window, options, documentPath, dsn);
    runner.SetProtocol(protocol);
    ApplyOptions(runner, session.Options(), options);
    runner.Interpreter().AddObserver(&output);
    CVtlslPlugins plugins(session.PluginKernel(), runner.Interpreter());
    plugins.Load(options.plugins);
    plugins.Attach();
    const CVtlslInterrupt::Run stopping(interrupt, runner.Interpreter().GetRunControl());
    // Ctrl+C gives up a connect that waits for a silent server.
    registry.SetCancelSource(&runner.Interpreter().GetRunControl());

    int status = 0;
    if (dsn.IsValid() && !connections.Connect(dsn)) {
        std::fprintf(stderr, "vtlsl: Es konnte keine Verbindung zur Datenquelle '%s' aufgebaut werden.\n",
                     qPrintable(dsn.GetDSN()));
        status = 1;
    } else {
        if (dsn.IsValid() && !options.quiet && options.output != VtlslOptions::OutputNone)
            VtlslStreaming::TellAboutDriver(connections.GetDatabase(dsn));
        // A Ctrl+C while connecting stops the run before its first statement.
        status = runner.Run(script, options.checkOnly) ? 0 : 1;
    }

    // An observer's error (an export that could not be written) does not stop the run, yet the
    // data did not arrive where the script sent it.
    if (status == 0 && runner.Interpreter().GetObserverErrors() > 0) {
        std::fprintf(stderr, "vtlsl: Während der Ausführung meldeten Plugins %d Fehler.\n",
                     runner.Interpreter().GetObserverErrors());
        status = 1;
    }
    registry.SetCancelSource(nullptr);
    plugins.Detach();
    runner.Interpreter().RemoveObserver(&output);
    session.PluginKernel().UnloadPlugins();
    SetMainReportReceiver(nullptr);
    CZUserInterface::SetCurrent(nullptr);
    // Output that did not arrive (full disk, closed pipe) makes the run a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("vtlsl: Die Ausgabe konnte nicht vollständig geschrieben werden.\n", stderr);
        status = 1;
    }
    return status;
}

}

int main(int argc, char** argv)
{
    // The run itself ends with an error when it runs out of memory; this catches what is left,
    // such as reading a huge script or the configuration.
    try {
        return RunProgram(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("vtlsl: Nicht genügend Arbeitsspeicher. vtlsl wird beendet.\n", stderr);
        return 1;
    }
}
