// What ends a vtlsl run that would otherwise wait: Ctrl+C while the driver waits for a server that
// never answers, a second Ctrl+C while the run cannot be stopped, macros that grow without end.
#include "catalog/ConnectUI.h"
#include "engine/Makros.h"
#include "support/TestEnvironment.h"
#include "support/VtlslProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString Vtlsl()
{
    return vtltest::VtlslPath();
}

void AddUserDataSource(const QString& name, const QString& body)
{
    QFile ini(vtltest::TestEnvironment::get().userOdbcIni());
    ASSERT_TRUE(ini.open(QIODevice::ReadWrite | QIODevice::Append));
    if (!ini.readAll().contains(QStringLiteral("[%1]").arg(name).toUtf8()))
        ini.write(QStringLiteral("\n[%1]\n%2\n").arg(name, body).toUtf8());
}

struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A server on 127.0.0.1 that takes connections and never says a word.
class SilentServer
{
public:
    SilentServer()
    {
        m_listener.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener.fd < 0 || ::bind(m_listener.fd, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_listener.fd, 4) != 0
            || ::getsockname(m_listener.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    int Port() const { return m_port; }
    // Waits until a client has connected and keeps the connection open.
    bool WaitForClient(int milliseconds)
    {
        pollfd ready{m_listener.fd, POLLIN, 0};
        if (::poll(&ready, 1, milliseconds) != 1)
            return false;
        m_client.fd = ::accept4(m_listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
        return m_client.fd >= 0;
    }

private:
    Descriptor m_listener;
    Descriptor m_client;
    int m_port = 0;
};

// Ctrl+C while the driver waits for the server's answer to the login ends the run at once
// (the driver is left to give up on its own), not when the login timeout runs out.
TEST(VtlslCancel, CtrlCEndsAConnectThatWaitsForTheServer)
{
    SilentServer server;
    ASSERT_GT(server.Port(), 0);
    AddUserDataSource(QStringLiteral("VtlSilentConnect"),
                      QStringLiteral("Driver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=%1\nDatabase=x")
                          .arg(server.Port()));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("skript.vtlql"));
    const struct
    {
        const char* what;
        QStringList arguments;
    } cases[] = {
        {"the data source of the command line", {QStringLiteral("--dsn"), QStringLiteral("VtlSilentConnect"), script}},
        {"a CONNECT in the script", {script}},
    };
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CONNECT USER_DSN VtlSilentConnect;\nMESSAGE danach;\n");
    file.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess process;
        process.start(Vtlsl(), c.arguments);
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_TRUE(server.WaitForClient(30000)) << "the driver never connected";
        ::kill(pid_t(process.processId()), SIGINT);
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
        // Said by the abandoned wait, not by the driver's timeout.
        EXPECT_TRUE(err.contains(CZHeadlessConnectUI::CancelledText())) << err.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("danach"))) << out.toStdString();
    }
}

namespace {

// Whether SIGINT waits in the process's pending signals, not yet taken by the program.
bool InterruptPending(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("ShdPnd:") || line.startsWith("SigPnd:")) {
            if (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGINT - 1)))
                return true;
        }
    }
    return false;
}

} // namespace

// While the run cannot be stopped (here: it waits to write its output, which nobody reads) the
// first Ctrl+C is kept for the run, and a second one ends the program at once.
TEST(VtlslCancel, SecondCtrlCEndsTheProgram)
{
    AddUserDataSource(QStringLiteral("VtlSqliteSteps"),
                      QStringLiteral("Driver=SQLite3\nDatabase=%1\nStepAPI=1")
                          .arg(vtltest::TestEnvironment::get().sqliteDatabase()));
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    Descriptor reading{fds[0]};
    Descriptor writing{fds[1]};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("skript.vtlql"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000000) SELECT i FROM n;");
    file.close();
    QProcess process;
    const int out = writing.fd;
    process.setChildProcessModifier([out] { ::dup2(out, STDOUT_FILENO); });
    process.start(Vtlsl(), {QStringLiteral("--dsn"), QStringLiteral("VtlSqliteSteps"), QStringLiteral("--output"),
                            QStringLiteral("csv"), QStringLiteral("--max-rows"), QStringLiteral("0"), script});
    ASSERT_TRUE(process.waitForStarted());
    ::close(writing.fd);
    writing.fd = -1;
    // vtlsl waits in its next write once the pipe has no room for it: a write of up to PIPE_BUF
    // bytes waits until it fits whole.
    const int room = ::fcntl(reading.fd, F_GETPIPE_SZ) - PIPE_BUF;
    ASSERT_GT(room, 0);
    int queued = 0;
    for (int tries = 0; tries < 600 && queued <= room; ++tries) {
        process.waitForFinished(100);
        ::ioctl(reading.fd, FIONREAD, &queued);
    }
    ASSERT_GT(queued, room) << QString::fromUtf8(process.readAllStandardError()).toStdString();
    const qint64 pid = process.processId();
    ::kill(pid_t(pid), SIGINT);
    // Signals do not queue: the second is sent only once the program has taken the first.
    const QDeadlineTimer deadline(60000);
    while (InterruptPending(pid) && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_FALSE(InterruptPending(pid));
    EXPECT_FALSE(process.waitForFinished(500));
    ::kill(pid_t(pid), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
}

// Macros that double the text at every step end the run with the size error long before the
// memory is full, and nothing after that statement runs.
TEST(VtlslCancel, MacrosThatGrowWithoutEndFailTheRun)
{
    QString script;
    constexpr int kDepth = 24;
    for (int i = 0; i < kDepth; ++i)
        script += QStringLiteral("DEFINE MAKRO D%1 \"$(D%2)$(D%2)\";\n").arg(i).arg(i + 1);
    script += QStringLiteral("DEFINE MAKRO D%1 abcdefgh;\nMESSAGE \"$(D0)\";\nMESSAGE danach;\n").arg(kDepth);
    QProcess process;
    process.start(Vtlsl(), {QStringLiteral("-")});
    ASSERT_TRUE(process.waitForStarted());
    process.write(script.toUtf8());
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(CZMakros::TooLargeText())) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("(Zeile %1): ").arg(kDepth + 2) + CZMakros::TooLargeText())) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("danach"))) << out.toStdString();
}

}
