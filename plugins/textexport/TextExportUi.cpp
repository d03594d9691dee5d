#include "TextExportUi.h"

#include "engine/Report.h"
#include "engine/UserInterface.h"
#include "plugins/PluginObject.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

bool HaveDesktop()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->inherits("QApplication");
}

// The dialogs module lies in the folder of the code that asks for it: the plug-in module's, or a
// program's that has the plug-in built in. It stays loaded: its pages may outlive the plug-in.
const TextExportUi* Load()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&Load), &info) == 0 || !info.dli_fname)
        return nullptr;
    const QString file = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath()
        + QStringLiteral("/VTLPTextExportUi.so");
    void* module = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        qWarning("Text Export: %s", dlerror());
        return nullptr;
    }
    const auto entry = reinterpret_cast<TextExportUiEntry>(dlsym(module, VTL_TEXTEXPORT_UI_ENTRY));
    return entry ? entry() : nullptr;
}

const TextExportUi* Ui()
{
    if (!HaveDesktop())
        return nullptr;
    static const TextExportUi* const ui = Load();
    return ui;
}

int NotAvailable()
{
    CZUserInterface::Current().Message(CZPluginObject::DialogNotAvailable(), CZReport::KindInformation);
    return CZUserInterface::AnswerCancel;
}

}

namespace TextExportDialogs {

CZPropertyPage* NewPage(CTextExportPP& settings, QPointer<QObject>& guard)
{
    const TextExportUi* ui = Ui();
    return ui ? ui->newPage(settings, guard) : nullptr;
}

int Settings(const QString& title, CTextExportPP& settings)
{
    const TextExportUi* ui = Ui();
    return ui ? ui->settings(title, settings) : NotAvailable();
}

int About()
{
    const TextExportUi* ui = Ui();
    return ui ? ui->about() : NotAvailable();
}

}
