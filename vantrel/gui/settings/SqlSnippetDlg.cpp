/*
 * Shows the names of all snippets in a CSqlSnippetManager held by reference, and offers the
 * actions that change them. Snippets are edited in the configuration file, which a caller-supplied
 * callback opens. Import merges another configuration file into the manager. Reload clears the
 * manager and loads it again. Both save the manager at once and refill the list only after saving
 * succeeds, which is why the dialog has only an OK button and no Cancel.
 */
#include "settings/SqlSnippetDlg.h"

#include "config/PathName.h"
#include "engine/Makros.h"
#include "engine/ReportReceiver.h"
#include "engine/UserInterface.h"
#include "resources/Artwork.h"
#include "settings/SqlSnippetManager.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Puts a wrapped explanation beside its button, with the button aligned to the top; both groups in
// the dialog use this layout.
QGroupBox* Group(const QString& title, const QString& text, QPushButton* button)
{
    auto* group = new QGroupBox(title);
    auto* layout = new QHBoxLayout(group);
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    layout->addWidget(button, 0, Qt::AlignTop);
    return group;
}

}

CSqlSnippetDlg::CSqlSnippetDlg(CSqlSnippetManager& manager, const std::function<bool()>& openConfigFile,
                               QWidget* parent)
    : CZDialog(Artwork::ApplicationIcon(), QStringLiteral("Verwaltung von SQL-Snippets"),
               QStringLiteral("SQL-Snippets sind häufig verwendete SQL-Statements, die von Ihnen individuell "
                              "definiert und verwaltet werden können."),
               parent),
      m_manager(manager), m_openConfigFile(openConfigFile), m_list(new QListWidget)
{
    setWindowTitle(QStringLiteral("SQL-Snippets verwalten"));
    setMinimumSize(560, 440);
    m_list->setObjectName(QStringLiteral("snippets"));
    m_list->setAccessibleName(QStringLiteral("SQL-Snippets"));

    auto* edit = new QPushButton(QStringLiteral("vtl.config"));
    edit->setObjectName(QStringLiteral("openConfig"));
    auto* import = new QPushButton(QStringLiteral("Importieren..."));
    import->setObjectName(QStringLiteral("import"));
    auto* reload = new QPushButton(QStringLiteral("Neu laden"));
    reload->setObjectName(QStringLiteral("reload"));
    // None of these buttons becomes the default when focused, so pressing Enter still triggers OK.
    for (QPushButton* button : {edit, import, reload})
        button->setAutoDefault(false);
    // The callback may be empty, and its result is not used here.
    connect(edit, &QPushButton::clicked, this, [this] {
        if (m_openConfigFile)
            m_openConfigFile();
    });
    connect(import, &QPushButton::clicked, this, [this] { OnImport(); });
    connect(reload, &QPushButton::clicked, this, [this] { Reload(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    // The reload button sits next to OK in the button box rather than in a group of its own.
    buttons->addButton(reload, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSqlSnippetDlg::accept);

    auto* layout = new QVBoxLayout(Body());
    layout->addWidget(m_list, 1);
    layout->addWidget(Group(QStringLiteral(" Anlegen, Verändern, Löschen "),
                            QStringLiteral("Das Anlegen, Löschen und Verändern von SQL-Snippets erfolgt über die "
                                           "Konfigurationsdatei vtl.config unter <snippets>."),
                            edit));
    layout->addWidget(Group(QStringLiteral(" SQL-Snippets importieren "),
                            QStringLiteral("Die Liste der SQL-Snippets kann durch den Import aus einer weiteren "
                                           "vtl.config-Datei erweitert werden."),
                            import));
    layout->addWidget(buttons);
    // Shows the manager's current contents as they are; nothing is loaded at construction.
    Fill();
}

void CSqlSnippetDlg::Fill()
{
    m_list->clear();
    for (const CSqlSnippet* snippet : m_manager.GetAll())
        m_list->addItem(snippet->GetName());
}

void CSqlSnippetDlg::ReportProblems() const
{
    for (const QString& problem : m_manager.GetProblems())
        SendWarningReport(problem);
}

void CSqlSnippetDlg::OnImport()
{
    CZPathPicker* picker = GetPathPicker();
    QString file;
    // Nothing happens if there is no path picker or the user cancels. The picker starts in the
    // folder that the config-directory macro expands to.
    if (!picker
        || !picker->PickFile(this, true, QStringLiteral("Wählen Sie eine Konfigurationsdatei aus"),
                             QStringLiteral(".config"), LE::MAKROS::Makro(QStringLiteral("$(.ConfigDir)")), file, 0,
                             QStringLiteral("Konfigurationsdatei (*.config)|*.config|Alle Dateien (*.*)|*.*||")))
        return;
    Import(file);
}

bool CSqlSnippetDlg::Import(const QString& file)
{
    if (!m_manager.Load(file)) {
        // Nothing was read, so nothing is written either.
        const QString reason = m_manager.GetProblems().value(
            0, QStringLiteral("Die Datei '%1' konnte nicht gelesen werden.").arg(file));
        CZUserInterface::Current().Message(reason, CZReport::KindError);
        return false;
    }
    // A failed save returns false without refreshing the list and without a message from this
    // method.
    if (!m_manager.Save())
        return false;
    Fill();
    CZUserInterface::Current().Message(QStringLiteral("Der Import wurde erfolgreich abgeschlossen."),
                                       CZReport::KindInformation);
    return true;
}

bool CSqlSnippetDlg::Reload()
{
    // Clearing first makes Reload replace the snippets; Import does not clear, so it adds to them.
    m_manager.Clear();
    const bool loaded = m_manager.Load();
    // Problems are reported, and the manager is saved, even when loading failed.
    ReportProblems();
    if (!m_manager.Save())
        return false;
    Fill();
    // The success message appears only when loading succeeded, and the return value follows the
    // same result.
    if (loaded)
        CZUserInterface::Current().Message(QStringLiteral("Die Daten wurden erfolgreich eingelesen."),
                                           CZReport::KindInformation);
    return loaded;
}
