// The progress dialog of the background connect, driven offscreen.
#include "catalog/Process.h"
#include "catalog/ProcessDlg.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QTimer>

#include <atomic>

namespace {

// A worker that runs until the test lets it go.
class GatedProcess : public CProcess
{
public:
    QSemaphore gate;
    QString error;
    std::atomic<bool> ran{false};

protected:
    void Run() override
    {
        ran = true;
        gate.acquire();
        SetResult(error, error.isEmpty() ? 0 : -1);
    }
};

TEST(ProcessDlg, RefusesToCloseWhileWorkerRunsThenEndsWithOk)
{
    auto owned = std::make_unique<GatedProcess>();
    GatedProcess* worker = owned.get();
    worker->error = QStringLiteral("Anmeldung fehlgeschlagen");
    CProcessDlg dialog(std::move(owned), nullptr, 15);

    bool cancelWasDisabled = false;
    bool stillOpenAfterClose = false;
    QTimer::singleShot(50, [&] {
        cancelWasDisabled = !dialog.CancelButton()->isEnabled();
        dialog.reject();
        QCloseEvent close;
        QApplication::sendEvent(&dialog, &close);
        stillOpenAfterClose = dialog.isVisible();
        worker->gate.release();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(worker->ran);
    EXPECT_TRUE(cancelWasDisabled);
    EXPECT_TRUE(stillOpenAfterClose);
    EXPECT_EQ(dialog.GetErrorText(), QStringLiteral("Anmeldung fehlgeschlagen"));
    EXPECT_TRUE(dialog.CancelButton()->isEnabled());
}

// A connect to a server that accepts and never answers: Cancel gives the worker up at once, and
// its thread ends on its own later, taking the worker with it.
TEST(ProcessDlg, AWorkerThatMayBeGivenUpEndsTheWaitOnCancel)
{
    struct LeftProcess : GatedProcess
    {
        QSemaphore* gone = nullptr;
        ~LeftProcess() override
        {
            Wait();
            gone->release();
        }
    };
    QSemaphore gone;
    auto owned = std::make_unique<LeftProcess>();
    owned->gone = &gone;
    LeftProcess* worker = owned.get();
    CProcessDlg dialog(std::move(owned), nullptr, 15);
    dialog.AllowGivingUp(QStringLiteral("abgebrochen"));
    bool cancelWasEnabled = false;
    QTimer::singleShot(0, [&] {
        cancelWasEnabled = dialog.CancelButton()->isEnabled();
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(cancelWasEnabled);
    EXPECT_EQ(dialog.GetErrorText(), QStringLiteral("abgebrochen"));
    // Still waiting in its driver call; once that returns, the worker goes by itself.
    EXPECT_FALSE(gone.tryAcquire());
    worker->gate.release();
    EXPECT_TRUE(gone.tryAcquire(1, 60000));
}

TEST(ProcessDlg, BarCountsSecondsAndHidesPastTheTimeout)
{
    auto owned = std::make_unique<GatedProcess>();
    GatedProcess* worker = owned.get();
    CProcessDlg dialog(std::move(owned), nullptr, 15);
    QList<int> positions;
    bool hiddenAt17 = false;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dialog.ProgressBar()->maximum(), 15);
        EXPECT_TRUE(dialog.ProgressBar()->isVisible());
        for (int tick = 1; tick <= 16; ++tick) {
            dialog.Tick();
            positions.append(dialog.Counter());
        }
        dialog.Tick();
        hiddenAt17 = !dialog.ProgressBar()->isVisible();
        worker->gate.release();
    });
    dialog.exec();
    ASSERT_EQ(positions.size(), 16);
    EXPECT_EQ(positions.first(), 1);
    EXPECT_EQ(positions.last(), 16);
    EXPECT_TRUE(hiddenAt17);
}

TEST(ProcessDlg, NegativeTimeoutShowsNoBar)
{
    auto owned = std::make_unique<GatedProcess>();
    owned->gate.release();
    CProcessDlg dialog(std::move(owned), nullptr, -1);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(dialog.ProgressBar()->isHidden());  // hidden on purpose, not just closed with the dialog
}

}
