// vtlsl as a separate process, watched from outside while it waits for its script on standard input.
#include "support/QtPrinters.h"
#include "support/VtlslProcess.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/stat.h>

namespace {

QString Vtlsl()
{
    return vtltest::VtlslPath();
}

class VtlslProcess : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Starts vtlsl reading its script from a standard input that stays open, and waits until it
    // sits in that read: then it has taken the login from the environment and has not run yet.
    void StartWaitingForTheScript(const QProcessEnvironment& environment, const QStringList& arguments = {})
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(Vtlsl(), arguments + QStringList{QStringLiteral("-")});
        ASSERT_TRUE(m_process.waitForStarted());
        const QString syscall = QStringLiteral("/proc/%1/syscall").arg(m_process.processId());
        const QDeadlineTimer limit(60000);
        for (;;) {
            // "0 0x0 ...": read(2) on file descriptor 0.
            QFile file(syscall);
            if (!file.open(QIODevice::ReadOnly))
                GTEST_SKIP() << "this machine does not show what another process waits for";
            if (file.readAll().startsWith("0 0x0 "))
                return;
            ASSERT_FALSE(limit.hasExpired()) << "vtlsl never waited for its script";
            ASSERT_EQ(m_process.state(), QProcess::Running) << m_process.readAllStandardError().toStdString();
            QThread::msleep(10);
        }
    }

    QTemporaryDir m_dir;
    QProcess m_process;
};

// The password handed over in VTL_PWD is no longer in the process's environment as others see it,
// while the run goes on; the login still works for the run.
TEST_F(VtlslProcess, PasswordIsGoneFromTheVisibleEnvironmentWhileItRuns)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VTL_UID"), QStringLiteral("anna"));
    environment.insert(QStringLiteral("VTL_PWD"), QStringLiteral("geheim42"));
    StartWaitingForTheScript(environment);
    if (HasFatalFailure() || IsSkipped())
        return;
    QFile visible(QStringLiteral("/proc/%1/environ").arg(m_process.processId()));
    if (!visible.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the environment of another process cannot be read here";
    const QByteArray block = visible.readAll();
    EXPECT_TRUE(block.contains("LANG=")) << "not the environment block";
    EXPECT_FALSE(block.contains("geheim42"));
    m_process.write("MESSAGE \"weiter\";\n");
    m_process.closeWriteChannel();
    ASSERT_TRUE(m_process.waitForFinished(60000));
    EXPECT_EQ(m_process.exitCode(), 0) << m_process.readAllStandardError().toStdString();
}

// Ctrl+C while vtlsl still waits, before any run exists: it ends at once with status 1.
TEST_F(VtlslProcess, CtrlCEndsItBeforeTheRun)
{
    StartWaitingForTheScript(QProcessEnvironment::systemEnvironment());
    if (HasFatalFailure() || IsSkipped())
        return;
    ::kill(pid_t(m_process.processId()), SIGINT);
    ASSERT_TRUE(m_process.waitForFinished(30000));
    EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_process.exitCode(), 1);
    EXPECT_TRUE(m_process.readAllStandardError().contains("vtlsl: Abgebrochen."));
}

// A FIFO in place of the configuration and of the settings store: nothing waits for a writer,
// the run goes on with the defaults and says why.
TEST_F(VtlslProcess, FifosAsConfigurationAndSettingsDoNotHang)
{
    const QString config = m_dir.filePath(QStringLiteral("config"));
    const QString xdg = m_dir.filePath(QStringLiteral("xdg"));
    ASSERT_TRUE(QDir().mkpath(config));
    ASSERT_TRUE(QDir().mkpath(xdg + QStringLiteral("/Kelvaro")));
    for (const QString& fifo : {config + QStringLiteral("/vtl.config"), xdg + QStringLiteral("/Kelvaro/Vantrel.ini")})
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << fifo.toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), xdg);
    m_process.setProcessEnvironment(environment);
    m_process.start(Vtlsl(), {QStringLiteral("--config-dir"), config, QStringLiteral("-")});
    ASSERT_TRUE(m_process.waitForStarted());
    m_process.write("MESSAGE \"ohne Einstellungen\";\n");
    m_process.closeWriteChannel();
    const bool finished = m_process.waitForFinished(60000);
    if (!finished)
        m_process.kill();
    ASSERT_TRUE(finished) << "vtlsl waits on a FIFO";
    const QString err = QString::fromUtf8(m_process.readAllStandardError());
    EXPECT_EQ(m_process.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(m_process.readAllStandardOutput()).contains(QStringLiteral("ohne Einstellungen")));
    EXPECT_TRUE(err.contains(QStringLiteral("Vantrel.ini' ist keine gewöhnliche Datei"))) << err.toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(config + QStringLiteral("/vtl.config")).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}
