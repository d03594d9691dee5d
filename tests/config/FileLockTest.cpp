#include "config/FileLock.h"

#include "support/QtPrinters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

class FileLockTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath(QStringLiteral("vtl.config")); }
    QByteArray name() const { return QFile::encodeName(path()); }

    // A lock of another writer: its own open file, as another process would have.
    int holdLock(const QByteArray& file) const
    {
        const int fd = ::open(file.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
        return fd;
    }

    QTemporaryDir m_dir;
};

TEST_F(FileLockTest, HolderThatNeverLetsGoEndsTheWaitWithAGermanReason)
{
    const int held = holdLock(name());
    CZFileLock lock;
    QString error;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(lock.Lock(path(), 200, error));
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(error, QStringLiteral("Die Datei wird gerade von einem anderen Programm gespeichert"));
    ::close(held);
    EXPECT_TRUE(lock.Lock(path(), 200, error));
}

// A writer that saves again and again holds the lock nearly all the time; it is busy, not stuck,
// so the wait goes on for longer than the limit and ends with the lock.
TEST_F(FileLockTest, BusyWriterThatKeepsReplacingTheFileIsWaitedFor)
{
    int held = holdLock(name());
    std::atomic<bool> done {false};
    std::thread writer([&] {
        for (int i = 0; i < 10; ++i) {
            // The writer's pace is the input under test: a save every tenth of a second.
            ::usleep(100 * 1000);
            const QByteArray next = name() + ".next";
            const int nextFd = holdLock(next);
            ::rename(next.constData(), name().constData());
            ::close(held);
            held = nextFd;
        }
        done = true;
        ::close(held);
    });
    CZFileLock lock;
    QString error;
    const bool locked = lock.Lock(path(), 300, error);
    writer.join();
    EXPECT_TRUE(locked) << error.toStdString();
    EXPECT_TRUE(done);
}


// Readers share the lock with each other, not with a saver; a reader of a missing file learns
// that it is missing and creates nothing.
TEST_F(FileLockTest, ReadersShareTheLockButNotWithASaver)
{
    QString error;
    CZFileLock reader;
    EXPECT_FALSE(reader.Lock(path(), 200, error, CZFileLock::Mode::Shared));
    EXPECT_TRUE(reader.IsMissing());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path()));

    const int held = holdLock(name());
    EXPECT_FALSE(reader.Lock(path(), 200, error, CZFileLock::Mode::Shared));
    EXPECT_FALSE(reader.IsMissing());
    EXPECT_EQ(error, QStringLiteral("Die Datei wird gerade von einem anderen Programm gespeichert"));
    ::close(held);

    ASSERT_TRUE(reader.Lock(path(), 200, error, CZFileLock::Mode::Shared)) << error.toStdString();
    CZFileLock second;
    EXPECT_TRUE(second.Lock(path(), 200, error, CZFileLock::Mode::Shared)) << error.toStdString();
    CZFileLock saver;
    EXPECT_FALSE(saver.Lock(path(), 200, error));
    second.Unlock();
    reader.Unlock();
    EXPECT_TRUE(saver.Lock(path(), 200, error)) << error.toStdString();
}

}
