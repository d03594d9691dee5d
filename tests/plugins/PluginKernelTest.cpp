/*
 * Tests for CZPluginKernel using shared modules built beside the tests and found through the
 * VTL_BIN_DIR environment variable. Each test points the .ConfigDir macro at a temporary
 * directory, collects reports in m_console and takes dialog messages through MessageProbe. It then
 * loads, activates, unloads, saves and reloads modules. Checks cover the plug-in count, the
 * recordset server's object count, the reports made, and whether the process still maps the
 * library. The cases are broken modules, a module without a plug-in object, names reached through
 * a macro or two paths, unloading refused while observers live, and the plugins section of
 * vtl.config, including entries that cannot be loaded and a first start from the plug-in folder.
 */
#include "engine/Makros.h"
#include "engine/RecordsetObserver.h"
#include "engine/RecordsetReader.h"
#include "engine/UserInterface.h"
#include "plugins/Plugin.h"
#include "plugins/PluginKernel.h"
#include "plugins/PluginObject.h"
#include "support/QtPrinters.h"
#include "support/ReportCollector.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Empty when the variable is unset. Module then yields "/name.so", and the existence check in
// SetUp fails.
QString BinDir()
{
    return qEnvironmentVariable("VTL_BIN_DIR");
}

QString Module(const char* name)
{
    return BinDir() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".so");
}

// Built during static initialisation, so the environment must be set before the process starts.
const QString kProbe = Module("vtlp_test_ProbePlugin");
const QString kTextExport = Module("VTLPTextExport");

// Asks the loader without loading: true while the process has the library mapped.
bool IsMapped(const QString& path)
{
    // RTLD_NOLOAD returns a handle only for a library already loaded and raises its reference
    // count. The dlclose right after undoes that, so the check itself keeps nothing mapped.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

// Records each message as "kind:text" and always answers AnswerOk, so no dialog blocks a test.
class MessageProbe : public CZUserInterface
{
public:
    int Message(const QString& text, int kind) override
    {
        messages.append(QStringLiteral("%1:%2").arg(kind).arg(text));
        return AnswerOk;
    }
    QStringList messages;
};

class PluginKernelTest : public ::testing::Test
{
protected:
    // Pointing .ConfigDir at the temporary directory makes the kernel's Load and Save use
    // vtl.config there. The probe module must exist or every test stops here.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QFile::exists(kProbe)) << kProbe.toStdString();
        LE::MAKROS::DeclareMakro(QStringLiteral(".ConfigDir"));
        LE::MAKROS::SetMakroValue(QStringLiteral(".ConfigDir"), m_dir.path());
        SetMainReportReceiver(&m_console);
        CZUserInterface::SetCurrent(&m_ui);
    }
    // Both globals are cleared so neither keeps a pointer to a fixture member after it is
    // destroyed.
    void TearDown() override
    {
        CZUserInterface::SetCurrent(nullptr);
        SetMainReportReceiver(nullptr);
    }

    QString ConfigFile() const { return m_dir.filePath(QStringLiteral("vtl.config")); }
    // Callers pass only the inner plugin entries. The declaration, root and plugins element are
    // wrapped around them.
    void WriteConfig(const QByteArray& plugins)
    {
        QFile file(ConfigFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vtl.config>\n<plugins>\n" + plugins +
                   "</plugins>\n</vtl.config>\n");
    }

    QTemporaryDir m_dir;
    vtltest::ReportCollector m_console;
    MessageProbe m_ui;
};

// A missing file, a text file, a library without the plug-in entry and one whose registration
// throws must each give one error report, leave the tables empty and keep nothing mapped.
TEST_F(PluginKernelTest, BadModulesAreReportedAndLeaveTheKernelUsable)
{
    const QString textFile = m_dir.filePath(QStringLiteral("readme.so"));
    {
        QFile file(textFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library\n");
    }
    const struct
    {
        QString file;
        QString report;
    } cases[] = {
        {m_dir.filePath(QStringLiteral("missing.so")),
         QStringLiteral("Plugin '%1' konnte nicht geladen werden.").arg(m_dir.filePath(QStringLiteral("missing.so")))},
        {textFile, QStringLiteral("Plugin '%1' konnte nicht geladen werden.").arg(textFile)},
        {Module("vtlp_test_NotAPlugin"),
         QStringLiteral("'%1' ist kein VTL-Plugin.").arg(Module("vtlp_test_NotAPlugin"))},
        // The object it added before throwing goes too, before its code is unmapped.
        {Module("vtlp_test_ThrowingRegister"),
         QStringLiteral("Plugin '%1' konnte nicht geladen werden.").arg(Module("vtlp_test_ThrowingRegister"))},
    };
    // One kernel serves all cases, so any residue from one failure would show up in the next
    // case's counts.
    CZPluginKernel kernel;
    for (const auto& c : cases) {
        m_console.reports.clear();
        EXPECT_FALSE(kernel.LoadPlugin(c.file, true)) << c.file.toStdString();
        ASSERT_EQ(m_console.reports.size(), 1) << c.file.toStdString();
        EXPECT_EQ(m_console.reports.at(0).GetKind(), CZReport::KindError);
        EXPECT_EQ(m_console.reports.at(0).GetMessageText(), c.report);
        EXPECT_EQ(kernel.GetPluginCount(), 0);
        EXPECT_EQ(kernel.GetRecordsetServer().GetCount(), 0);
        EXPECT_FALSE(IsMapped(c.file)) << "a module that is no plug-in must be released again";
    }
    // After all the failures the same kernel still loads a good module. The server count of 1
    // shows the probe registers one object.
    EXPECT_TRUE(kernel.LoadPlugin(kProbe, true));
    EXPECT_TRUE(kernel.IsPluginActive(kProbe));
    EXPECT_EQ(kernel.GetRecordsetServer().GetCount(), 1);
}

// The module loads without a report, but it has no plug-in object, so it cannot be active even
// though activation was requested.
TEST_F(PluginKernelTest, ModuleWithoutPluginObjectStaysInertUntilAllAreUnloaded)
{
    const QString file = Module("vtlp_test_NullRegister");
    CZPluginKernel kernel;
    EXPECT_TRUE(kernel.LoadPlugin(file, true));
    EXPECT_TRUE(m_console.reports.isEmpty());
    CZPlugin* plugin = kernel.GetPlugin(file);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->GetPluginObject(), nullptr);
    EXPECT_FALSE(kernel.IsPluginActive(file));
    // Without a plug-in object, both dialog calls answer cancel and each shows the same message
    // once.
    EXPECT_EQ(plugin->CreateObserver(), nullptr);
    EXPECT_EQ(plugin->DoSettingsDlg(), CZUserInterface::AnswerCancel);
    EXPECT_EQ(plugin->DoAboutDlg(), CZUserInterface::AnswerCancel);
    EXPECT_EQ(m_ui.messages, QStringList({"64:Der Dialog ist nicht verfügbar.", "64:Der Dialog ist nicht verfügbar."}));
    EXPECT_EQ(kernel.GetRecordsetServer().GetCount(), 0);

    // Unloading this entry alone is refused and leaves the library mapped. Only UnloadPlugins
    // releases it.
    EXPECT_FALSE(kernel.UnloadPlugin(file));
    EXPECT_TRUE(IsMapped(file));
    EXPECT_TRUE(kernel.UnloadPlugins());
    EXPECT_EQ(kernel.GetPluginCount(), 0);
    EXPECT_FALSE(IsMapped(file));
}

// The macro form and the expanded path reach the same entry. The second load, with activation
// true, neither adds an entry nor changes the activation set by the first.
TEST_F(PluginKernelTest, SecondLoadByExpandedNameIsTheSameEntryAndKeepsItsActivation)
{
    // The macro is declared with the bin directory as its value, so "$(.TestModules)" expands to
    // the same path as kProbe.
    LE::MAKROS::DeclareMakro(QStringLiteral(".TestModules"), BinDir());
    CZPluginKernel kernel;
    EXPECT_TRUE(kernel.LoadPlugin(QStringLiteral("$(.TestModules)/vtlp_test_ProbePlugin.so"), false));
    EXPECT_TRUE(kernel.LoadPlugin(kProbe, true));
    EXPECT_EQ(kernel.GetPluginCount(), 1);
    EXPECT_EQ(kernel.GetRecordsetServer().GetCount(), 1);
    EXPECT_FALSE(kernel.IsPluginActive(kProbe));
    EXPECT_FALSE(kernel.IsPluginActive(QStringLiteral("$(.TestModules)/vtlp_test_ProbePlugin.so")));
    // Activating through the macro form changes the entry the expanded path reports on.
    EXPECT_TRUE(kernel.ActivatePlugin(QStringLiteral("$(.TestModules)/vtlp_test_ProbePlugin.so"), true));
    EXPECT_TRUE(kernel.IsPluginActive(kProbe));
    EXPECT_TRUE(kernel.ActivatePlugin(QStringLiteral("/nowhere/x.so"), true)) << "true whether loaded or not";
    // Removing the macro keeps it from leaking into later tests.
    LE::MAKROS::DeleteMakro(QStringLiteral(".TestModules"));
}

TEST_F(PluginKernelTest, UnloadIsRefusedWhileObserversExistAndReleasesTheModuleAfterwards)
{
    CZPluginKernel kernel;
    ASSERT_TRUE(kernel.LoadPlugin(kProbe, true));
    // The counting function is looked up in the global scope first. If the module's symbols are
    // not visible there, a RTLD_NOLOAD handle finds it. The handle is closed right away, and the
    // kernel's own reference keeps the code mapped.
    auto counts = reinterpret_cast<void (*)(int*, int*)>(dlsym(RTLD_DEFAULT, "VTLPProbeCounts"));
    if (!counts) {
        void* handle = dlopen(QFile::encodeName(kProbe).constData(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        counts = reinterpret_cast<void (*)(int*, int*)>(dlsym(handle, "VTLPProbeCounts"));
        dlclose(handle);
    }
    ASSERT_NE(counts, nullptr);

    CZPlugin* plugin = kernel.GetPlugin(kProbe);
    CZRecordsetObserver* observer = plugin->CreateObserver();
    ASSERT_NE(observer, nullptr);
    CZRecordsetReader reader;
    reader.AddObserver(observer);

    // A deactivated module silences its observers: the reader skips them.
    kernel.ActivatePlugin(kProbe, false);
    EXPECT_FALSE(observer->IsActive());
    kernel.ActivatePlugin(kProbe, true);
    EXPECT_TRUE(observer->IsActive());

    // With one observer outstanding, unloading is refused. The entry, the registered object and
    // the mapping all stay, and the probe reports one object and one observer.
    EXPECT_FALSE(kernel.UnloadPlugin(kProbe));
    EXPECT_EQ(kernel.GetPluginCount(), 1);
    EXPECT_EQ(kernel.GetRecordsetServer().GetCount(), 1);
    EXPECT_TRUE(IsMapped(kProbe));
    int objects = 0, observers = 0;
    counts(&objects, &observers);
    EXPECT_EQ(objects, 1);
    EXPECT_EQ(observers, 1);

    // The observer leaves the reader before it is deleted. After that, the probe's observer count
    // drops to 0.
    reader.RemoveObserver(observer);
    EXPECT_EQ(observer->Delete(), 1);
    counts(&objects, &observers);
    EXPECT_EQ(observers, 0);

    // With no observers left, the unload succeeds, empties the server and unmaps the library.
    EXPECT_TRUE(kernel.UnloadPlugin(kProbe));
    EXPECT_EQ(kernel.GetPluginCount(), 0);
    EXPECT_EQ(kernel.GetRecordsetServer().GetCount(), 0);
    EXPECT_FALSE(IsMapped(kProbe));
    EXPECT_FALSE(kernel.UnloadPlugin(kProbe)) << "no longer loaded";
}

// Two names of one file are two entries of the table but one module of the process: letting one
// go must not take the code from under the other.
TEST_F(PluginKernelTest, ModuleReachedByTwoNamesStaysUntilBothAreUnloaded)
{
    // Goes up from the bin directory and back into it by name, giving a second path string for the
    // same file.
    const QString other = BinDir() + QStringLiteral("/../") + QDir(BinDir()).dirName() + QStringLiteral("/VTLPTextExport.so");
    CZPluginKernel kernel;
    ASSERT_TRUE(kernel.LoadPlugin(kTextExport, true));
    ASSERT_TRUE(kernel.LoadPlugin(other, true));
    EXPECT_EQ(kernel.GetPluginCount(), 2);
    // The module stays mapped for the remaining entry, and that entry can still create and delete
    // an observer.
    EXPECT_TRUE(kernel.UnloadPlugin(other));
    EXPECT_TRUE(IsMapped(kTextExport));
    CZRecordsetObserver* observer = kernel.GetPlugin(kTextExport)->CreateObserver();
    ASSERT_NE(observer, nullptr);
    EXPECT_EQ(observer->Delete(), 1);
    EXPECT_TRUE(kernel.UnloadPlugin(kTextExport));
    EXPECT_FALSE(IsMapped(kTextExport));
}

TEST_F(PluginKernelTest, ListSaveAndLoadCarryFileAndActivation)
{
    // GetPluginList appends to the list without clearing it and returns the list's new size: 1
    // with only "keep", then 3 after two loads.
    QStringList list{QStringLiteral("keep")};
    {
        CZPluginKernel kernel;
        EXPECT_EQ(kernel.GetPluginList(list), 1);
        EXPECT_EQ(list, QStringList({"keep"}));

        ASSERT_TRUE(kernel.LoadPlugin(kProbe, true));
        ASSERT_TRUE(kernel.LoadPlugin(kTextExport, false));
        EXPECT_EQ(kernel.GetPluginList(list), 3);
        // The extra entry is dropped and the rest sorted, so the check does not depend on the
        // kernel's order.
        list.removeFirst();
        list.sort();
        // Each line is name, version, file and activation flag, separated by tabs. The probe's
        // version is empty, and the text export's version keeps its trailing space.
        EXPECT_EQ(list, QStringList({QStringLiteral("VTLPTextExport\t1.0.0.0 \t%1\t0").arg(kTextExport),
                                     QStringLiteral("vtlp_test_ProbePlugin\t\t%1\t1").arg(kProbe)}));
        // Saved inside the scope, so the kernel is destroyed before the file is read.
        EXPECT_TRUE(kernel.Save());
    }

    QFile file(ConfigFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(saved.contains(QStringLiteral("<plugin name=\"vtlp_test_ProbePlugin\" version=\"\" file=\"%1\" "
                                              "activated=\"1\"")
                                   .arg(kProbe)))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("<plugin name=\"VTLPTextExport\" version=\"1.0.0.0 \" file=\"%1\" "
                                              "activated=\"0\"")
                                   .arg(kTextExport)))
        << saved.toStdString();

    // A new kernel's Load reloads both modules with their saved activation.
    CZPluginKernel kernel;
    EXPECT_TRUE(kernel.Load());
    EXPECT_EQ(kernel.GetPluginCount(), 2);
    EXPECT_TRUE(kernel.IsPluginActive(kProbe));
    EXPECT_FALSE(kernel.IsPluginActive(kTextExport));
}

// The entry's element name is ignored. Entries with an empty or absent file are skipped without a
// report. Only the unloadable path is reported.
TEST_F(PluginKernelTest, LoadTakesAnyElementNameAndSkipsEmptyOrBrokenEntries)
{
    WriteConfig(QStringLiteral("<module file=\"%1\" activated=\"1\"/>\n<plugin file=\"\" activated=\"1\"/>\n"
                               "<plugin name=\"x\"/>\n<plugin file=\"%2\" activated=\"1\"/>\n"
                               "<plugin file=\"%3\"/>\n")
                    .arg(kProbe, m_dir.filePath(QStringLiteral("gone.so")), kTextExport)
                    .toUtf8());
    CZPluginKernel kernel;
    EXPECT_TRUE(kernel.Load());
    EXPECT_EQ(kernel.GetPluginCount(), 2);
    EXPECT_TRUE(kernel.IsPluginActive(kProbe));
    EXPECT_FALSE(kernel.IsPluginActive(kTextExport)) << "activated defaults to 0";
    EXPECT_EQ(m_console.texts(),
              QStringList({QStringLiteral("Plugin '%1' konnte nicht geladen werden.")
                               .arg(m_dir.filePath(QStringLiteral("gone.so")))}));
}

// A module that cannot be loaded today keeps its entry, word for word, through every save; once it
// loads again its entry is the loaded module's, written once.
TEST_F(PluginKernelTest, SaveKeepsTheEntryOfAModuleThatCouldNotBeLoaded)
{
    const QString later = m_dir.filePath(QStringLiteral("mount/vtlp_test_ProbePlugin.so"));
    const QString entry = QStringLiteral("<plugin name=\"Probe\" version=\"2.1\" file=\"%1\" activated=\"1\"").arg(later);
    WriteConfig(QStringLiteral("%1/>\n<plugin name=\"x\" file=\"%2\" activated=\"0\"/>\n").arg(entry, kTextExport).toUtf8());
    // Returns an empty string when the file cannot be opened.
    auto saved = [this] {
        QFile file(ConfigFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    CZPluginKernel kernel;
    // Load still succeeds with one of two entries failing. The failed path is listed by
    // GetMissingPlugins.
    EXPECT_TRUE(kernel.Load());
    EXPECT_EQ(kernel.GetPluginCount(), 1);
    EXPECT_EQ(kernel.GetMissingPlugins(), QStringList({later}));
    EXPECT_TRUE(kernel.Save());
    // The unloaded module's entry is written back exactly as it was read.
    EXPECT_TRUE(saved().contains(entry)) << saved().toStdString();
    EXPECT_TRUE(saved().contains(QStringLiteral("file=\"%1\" activated=\"0\"").arg(kTextExport))) << saved().toStdString();

    // Copying the probe to the remembered path makes that entry loadable now.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("mount"))));
    ASSERT_TRUE(QFile::copy(kProbe, later));
    ASSERT_TRUE(kernel.LoadPlugin(later, false));
    EXPECT_TRUE(kernel.GetMissingPlugins().isEmpty());
    EXPECT_TRUE(kernel.Save());
    // The path appears once: the kept entry is replaced by the loaded module's. Its activation is
    // now the 0 given to LoadPlugin, not the remembered 1.
    EXPECT_EQ(saved().count(later), 1) << saved().toStdString();
    EXPECT_TRUE(saved().contains(QStringLiteral("file=\"%1\" activated=\"0\"").arg(later))) << saved().toStdString();
    // Releases the copy loaded from the temporary directory.
    kernel.UnloadPlugins();
}

TEST_F(PluginKernelTest, MissingOrUnwritableConfigurationChangesNothing)
{
    // The configuration directory does not exist. Load succeeds with an empty list, and Save
    // succeeds but creates neither the directory nor the file.
    LE::MAKROS::SetMakroValue(QStringLiteral(".ConfigDir"), m_dir.filePath(QStringLiteral("no/such/dir")));
    CZPluginKernel kernel;
    EXPECT_TRUE(kernel.Load());
    EXPECT_EQ(kernel.GetPluginCount(), 0);
    ASSERT_TRUE(kernel.LoadPlugin(kProbe, true));
    EXPECT_TRUE(kernel.Save());
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("no/such/dir/vtl.config"))));
}


// A first start (no file, or a file without the section) takes the modules that lie in the
// plug-in folder, switched on and without a word about the files there that are no modules; a
// section the user emptied stays empty.
TEST_F(PluginKernelTest, FirstStartTakesTheModulesOfThePluginFolder)
{
    const QString folder = m_dir.filePath(QStringLiteral("plugins"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Only this file is expected to be taken from the folder.
    const QString shipped = folder + QStringLiteral("/VTLPProbe.so");
    ASSERT_TRUE(QFile::copy(kProbe, shipped));
    // A helper library of a plug-in, and modules that do not follow the naming.
    ASSERT_TRUE(QFile::copy(Module("vtlp_test_NotAPlugin"), folder + QStringLiteral("/VTLPProbeUi.so")));
    ASSERT_TRUE(QFile::copy(Module("vtlp_test_ThrowingRegister"), folder + QStringLiteral("/vtlpthrowing.so")));
    ASSERT_TRUE(QFile::copy(kProbe, folder + QStringLiteral("/Probe.so")));
    LE::MAKROS::DeclareMakro(QStringLiteral(".PluginDir"));
    LE::MAKROS::SetMakroValue(QStringLiteral(".PluginDir"), folder);
    // The destructor removes .PluginDir even when an ASSERT leaves the test body early.
    struct Undeclare
    {
        ~Undeclare() { LE::MAKROS::DeleteMakro(QStringLiteral(".PluginDir")); }
    } undeclare;

    const struct
    {
        const char* name;
        QByteArray file;  // empty: no file at all
        QStringList loaded;
    } cases[] = {
        {"no configuration yet", QByteArray(), {shipped}},
        {"a configuration without the section",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vtl.config>\n<options/>\n</vtl.config>\n", {shipped}},
        {"a section the user emptied",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vtl.config>\n<plugins/>\n</vtl.config>\n", {}},
    };
    for (const auto& c : cases) {
        // Failures are labelled with the case name.
        SCOPED_TRACE(c.name);
        // Removes the previous case's file so each case starts from the state it describes.
        QFile::remove(ConfigFile());
        if (!c.file.isEmpty()) {
            QFile file(ConfigFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        m_console.reports.clear();
        // A fresh kernel per case, so no modules carry over from one case to the next.
        CZPluginKernel kernel;
        EXPECT_TRUE(kernel.Load());
        QStringList lines;
        kernel.GetPluginList(lines);
        QStringList loaded;
        // The third tab-separated field of each list line is the module's file.
        for (const QString& line : std::as_const(lines))
            loaded.append(line.section(QLatin1Char('\t'), 2, 2));
        EXPECT_EQ(loaded, c.loaded);
        for (const QString& module : c.loaded) {
            EXPECT_TRUE(kernel.IsPluginActive(module));
        }
        EXPECT_TRUE(m_console.texts().isEmpty()) << m_console.texts().join('\n').toStdString();
        // Nothing is written for it: the list is the user's once the manager saves it.
        if (c.file.isEmpty()) {
            EXPECT_FALSE(QFile::exists(ConfigFile()));
        }
    }
}

}
