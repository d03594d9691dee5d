#include "shell/VantrelApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CVantrelApp vantrel(QApplication::arguments().mid(1));
    if (!vantrel.InitInstance()) {
        vantrel.ExitInstance();
        return 1;
    }
    const int result = QApplication::exec();
    vantrel.ExitInstance();
    return result;
}
