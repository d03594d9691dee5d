#pragma once

#include <QString>

#include <memory>

class CZPluginKernel;
class CZPluginObject;
class CZRecordsetObserver;

// One loaded plug-in module: the library, its entry point VTLPRegister and the plug-in object the
// module registered. Copies share the library; it is released when the last copy goes.
class CZPlugin
{
public:
    using RegisterFunction = CZPluginObject* (*)(CZPluginKernel&);

    // Loads the library by this name and finds VTLPRegister; throws CZPluginException when either fails.
    explicit CZPlugin(const QString& file);
    // Shares the library; starts without plug-in object and file name.
    CZPlugin(const CZPlugin& other);
    CZPlugin& operator=(const CZPlugin&) = delete;
    virtual ~CZPlugin();

    // The module registers its plug-in object (null when it could not create one).
    CZPluginObject* Register(CZPluginKernel& kernel);
    CZPluginObject* GetPluginObject() const { return m_object; }
    const QString& GetFile() const { return m_file; }

    CZRecordsetObserver* CreateObserver();
    bool DeleteObserver(CZRecordsetObserver* observer);

    virtual bool Activate(bool active);
    virtual bool IsActive() const;
    virtual int DoAboutDlg();
    virtual int DoSettingsDlg();

    // The full path of the loaded module file.
    QString GetModuleName() const;
    // "major.minor.patch.build " (with the trailing blank) from the module's exported version
    // function VTLPGetVersion; empty for a module without one.
    QString GetModuleVersion() const;

private:
    struct Module;

    std::shared_ptr<Module> m_module;
    RegisterFunction m_register = nullptr;
    QString m_file;
    CZPluginObject* m_object = nullptr;
};
