#include "plugins/Plugin.h"

#include "engine/UserInterface.h"
#include "plugins/PluginException.h"
#include "plugins/PluginObject.h"

#include <QFileInfo>
#include <QFile>

#include <dlfcn.h>

namespace {

using VersionFunction = void (*)(int*, int*, int*, int*);

}

// The loaded library; released when the last CZPlugin that shares it goes. The loader counts
// every open of a file, so a module reached by two names (or held by two kernels) stays mapped
// until the last holder lets go; QLibrary releases it at the first unload.
struct CZPlugin::Module
{
    explicit Module(const QString& file) : fileName(file)
    {
        handle = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    }
    ~Module()
    {
        if (handle)
            ::dlclose(handle);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    void* Resolve(const char* symbol) const { return handle ? ::dlsym(handle, symbol) : nullptr; }

    QString fileName;
    void* handle = nullptr;
};

CZPlugin::CZPlugin(const QString& file) : m_file(file)
{
    auto module = std::make_shared<Module>(file);
    if (!module->handle)
        throw CZPluginException(QStringLiteral("Plugin '%1' konnte nicht geladen werden.").arg(file));
    m_register = reinterpret_cast<RegisterFunction>(module->Resolve("VTLPRegister"));
    if (!m_register)
        throw CZPluginException(QStringLiteral("'%1' ist kein VTL-Plugin.").arg(file)); // module released here
    m_module = std::move(module);
}

CZPlugin::CZPlugin(const CZPlugin& other) : m_module(other.m_module), m_register(other.m_register)
{
}

CZPlugin::~CZPlugin() = default;

CZPluginObject* CZPlugin::Register(CZPluginKernel& kernel)
{
    m_object = m_register ? m_register(kernel) : nullptr;
    return m_object;
}

CZRecordsetObserver* CZPlugin::CreateObserver()
{
    return m_object ? m_object->CreateObserver(this) : nullptr;
}

bool CZPlugin::DeleteObserver(CZRecordsetObserver* observer)
{
    return m_object ? m_object->DeleteObserver(observer) : false;
}

bool CZPlugin::Activate(bool active)
{
    return m_object ? m_object->Activate(active) : false;
}

bool CZPlugin::IsActive() const
{
    return m_object ? m_object->IsActive() : false;
}

int CZPlugin::DoAboutDlg()
{
    if (m_object)
        return m_object->DoAboutDlg();
    CZUserInterface::Current().Message(CZPluginObject::DialogNotAvailable(), 64);
    return CZUserInterface::AnswerCancel;
}

int CZPlugin::DoSettingsDlg()
{
    if (m_object)
        return m_object->DoSettingsDlg();
    CZUserInterface::Current().Message(CZPluginObject::DialogNotAvailable(), 64);
    return CZUserInterface::AnswerCancel;
}

QString CZPlugin::GetModuleName() const
{
    // The loader knows which file the entry point came from, whatever name it was found by.
    Dl_info info{};
    if (m_register && dladdr(reinterpret_cast<void*>(m_register), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
    return m_module ? QFileInfo(m_module->fileName).absoluteFilePath() : QString();
}

QString CZPlugin::GetModuleVersion() const
{
    if (!m_module)
        return QString();
    const auto version = reinterpret_cast<VersionFunction>(m_module->Resolve("VTLPGetVersion"));
    if (!version)
        return QString();
    int major = 0, minor = 0, patch = 0, build = 0;
    version(&major, &minor, &patch, &build);
    return QStringLiteral("%1.%2.%3.%4 ").arg(major).arg(minor).arg(patch).arg(build);
}
