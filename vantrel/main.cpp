#include "shell/VantrelApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "ZToolsVersion.h"
#include "shell/MainFrame.h"

#include <cstdio>
#include <cstring>

#include <sys/prctl.h>

namespace {
// VTL_SELFTEST_SCREENSHOT=<file.png>: once the main window is on screen, save a picture of it,
// print how long that took, and close the window as a user would. Used by the start-up test.
void ArmSelfTest(CVantrelApp& vantrel, const QElapsedTimer& sinceStart)
{
    const QString file = qEnvironmentVariable("VTL_SELFTEST_SCREENSHOT");
    if (file.isEmpty() || !vantrel.MainFrame())
        return;
    CMainFrame* frame = vantrel.MainFrame();
    auto* poll = new QTimer(frame);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, frame, [frame, poll, file, &sinceStart] {
        if (!frame->isVisible() || !frame->windowHandle() || !frame->windowHandle()->isExposed())
            return;
        poll->stop();
        std::printf("shown after %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
        const bool saved = frame->grab().save(file);
        std::printf("screenshot %s\n", saved ? "saved" : "failed");
        std::fflush(stdout);
        QTimer::singleShot(200, frame, [frame] { frame->close(); });
    });
    poll->start();
}
}

int main(int argc, char** argv)
{
    // Passwords pass through this process: no core file may keep them.
    ::prctl(PR_SET_DUMPABLE, 0);
    // Answered before any window system is asked for, so it works on a server too.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Vantrel %s\n", qPrintable(ZToolsVersion()));
            return 0;
        }
    }
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication application(argc, argv);
    CVantrelApp vantrel(QApplication::arguments().mid(1));
    if (!vantrel.InitInstance()) {
        vantrel.ExitInstance();
        return 1;
    }
    ArmSelfTest(vantrel, sinceStart);
    const int result = QApplication::exec();
    vantrel.ExitInstance();
    return result;
}
