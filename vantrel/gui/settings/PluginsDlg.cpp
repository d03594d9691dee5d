/*
 * Shows the plug-in modules in a four-column table filled from a CPluginManager and drives that
 * manager from a column of buttons. m_rows holds the manager's rows in table order. Each command
 * reads the selected entry from m_rows, calls the manager and usually refills the table, keeping
 * the selection by module. Buttons are found again by object name, and UpdateButtons enables them
 * from the selection and the row's active flag.
 */
#include "settings/PluginsDlg.h"

#include "config/PathName.h"
#include "engine/Makros.h"
#include "engine/Report.h"
#include "engine/UserInterface.h"
#include "resources/Artwork.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

CPluginsDlg::CPluginsDlg(CZPluginKernel& kernel, const std::function<void()>& pluginsChanged, QWidget* parent)
    : CZDialog(Artwork::ApplicationIcon(), QStringLiteral("Plugins"),
               QStringLiteral("Vantrel kann mit speziellen Plugins erweitert werden. Hier können Sie die Plugins "
                              "verwalten."),
               parent),
      m_manager(kernel, pluginsChanged), m_list(new QTableWidget(0, 4))
{
    setObjectName(QStringLiteral("PluginsDlg"));
    setWindowTitle(QStringLiteral("Plugin-Manager"));
    m_list->setObjectName(QStringLiteral("plugins"));
    m_list->setAccessibleName(QStringLiteral("Plugins"));
    m_list->setHorizontalHeaderLabels(
        {QStringLiteral("Plugin"), QStringLiteral("Version"), QStringLiteral("Modul"), QStringLiteral("Aktiv")});
    // Widths in pixels for the Plugin, Version, Modul and Aktiv columns.
    const int widths[] = {120, 60, 340, 50};
    for (int column = 0; column < 4; ++column)
        m_list->setColumnWidth(column, widths[column]);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->setMinimumWidth(580);

    // Each command's name becomes its button's object name, which Button looks up with findChild;
    // UpdateButtons relies on these same names.
    const struct
    {
        const char* name;
        QString text;
        std::function<void()> action;
    } commands[] = {
        {"add", QStringLiteral("Hinzufügen..."), [this] { OnAdd(); }},
        {"remove", QStringLiteral("Entfernen"), [this] { OnRemove(); }},
        {"activate", QStringLiteral("Aktivieren"), [this] { OnActivate(true); }},
        {"deactivate", QStringLiteral("Deaktivieren"), [this] { OnActivate(false); }},
        {"info", QStringLiteral("Info..."), [this] { OnAbout(); }},
        {"options", QStringLiteral("Optionen..."), [this] { OnSettings(); }},
        {"close", QStringLiteral("Schließen"), [this] { OnClose(); }},
    };
    auto* buttons = new QVBoxLayout;
    for (const auto& command : commands) {
        auto* button = new QPushButton(command.text, this);
        button->setObjectName(QString::fromLatin1(command.name));
        button->setAccessibleName(command.text);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, command.action);
        // A stretch before the close button pushes it to the bottom, apart from the other buttons.
        if (command.name == QLatin1String("close"))
            buttons->addStretch();
        buttons->addWidget(button);
    }
    auto* layout = new QHBoxLayout(Body());
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(800, 360);

    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    Fill();
}

void CPluginsDlg::Run(QWidget* parent, CZPluginKernel& kernel, const std::function<void()>& pluginsChanged)
{
    CPluginsDlg dialog(kernel, pluginsChanged, parent);
    dialog.exec();
}

QPushButton* CPluginsDlg::Button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

// Remembers the selected module, reloads the rows from the manager and rebuilds the table. The
// module is then selected again if it is still listed; otherwise nothing is selected. The active
// flag is shown as 1 or 0.
void CPluginsDlg::Fill()
{
    const int selected = SelectedIndex();
    const QString keep = selected >= 0 ? m_rows.at(selected).module : QString();
    m_rows = m_manager.Rows();
    m_list->clearContents();
    m_list->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        const CPluginRow& plugin = m_rows.at(row);
        const QString texts[] = {plugin.name, plugin.version, plugin.module, plugin.active ? QStringLiteral("1")
                                                                                            : QStringLiteral("0")};
        for (int column = 0; column < 4; ++column)
            m_list->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    m_list->clearSelection();
    m_list->setCurrentCell(-1, -1);
    if (!keep.isEmpty())
        Select(keep);
    UpdateButtons();
}

bool CPluginsDlg::Select(const QString& module)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).module == module) {
            m_list->selectRow(row);
            return true;
        }
    }
    return false;
}

// The top row of the first selected range, or -1 when nothing is selected or the row lies beyond
// m_rows.
int CPluginsDlg::SelectedIndex() const
{
    const QList<QTableWidgetSelectionRange> ranges = m_list->selectedRanges();
    const int row = ranges.isEmpty() ? -1 : ranges.first().topRow();
    return row < m_rows.size() ? row : -1;
}

// Activate is enabled only for a selected inactive module and deactivate only for an active one,
// so at most one of the two is on.
void CPluginsDlg::UpdateButtons()
{
    const int row = SelectedIndex();
    const bool selected = row >= 0;
    const bool active = selected && m_rows.at(row).active;
    Button(QStringLiteral("remove"))->setEnabled(selected);
    Button(QStringLiteral("activate"))->setEnabled(selected && !active);
    Button(QStringLiteral("deactivate"))->setEnabled(active);
    Button(QStringLiteral("info"))->setEnabled(selected);
    Button(QStringLiteral("options"))->setEnabled(selected);
}

// The pointer goes into m_rows and is valid until the next Fill replaces the list.
const CPluginRow* CPluginsDlg::Selected()
{
    const int row = SelectedIndex();
    if (row >= 0)
        return &m_rows.at(row);
    CZUserInterface::Current().Message(QStringLiteral("Bitte markieren Sie ein Element."), CZReport::KindInformation);
    return nullptr;
}

void CPluginsDlg::OnAdd()
{
    CZPathPicker* picker = GetPathPicker();
    QString file = QStringLiteral("*.so");
    // Nothing happens without a picker or when the pick is cancelled. The picker starts in the
    // folder that $(.PluginDir) expands to, with *.so as the file name.
    if (!picker
        || !picker->PickFile(this, true, QStringLiteral("Wählen Sie ein Plugin aus."), QStringLiteral(".so"),
                             LE::MAKROS::Makro(QStringLiteral("$(.PluginDir)")), file, 0,
                             QStringLiteral("Plugins (*.so)|*.so|Alle Dateien (*.*)|*||")))
        return;
    if (!m_manager.Add(file))
        return;
    Fill();
    // The added file and each listed module, after its macros are expanded, are compared as
    // canonical paths, so a module listed in macro form is still found. With several matches the
    // last one stays selected, since the table allows one selected row.
    const QString added = QFileInfo(file).canonicalFilePath();
    for (const CPluginRow& row : std::as_const(m_rows)) {
        if (QFileInfo(LE::MAKROS::Makro(row.module)).canonicalFilePath() == added)
            Select(row.module);
    }
}

// The table is rebuilt only when the manager reports the removal.
void CPluginsDlg::OnRemove()
{
    if (const CPluginRow* row = Selected(); row && m_manager.Remove(*row))
        Fill();
}

// The table is rebuilt after every call, so the Aktiv column and the buttons show the manager's
// new state.
void CPluginsDlg::OnActivate(bool active)
{
    if (const CPluginRow* row = Selected()) {
        m_manager.Activate(*row, active);
        Fill();
    }
}

void CPluginsDlg::OnAbout()
{
    if (const CPluginRow* row = Selected())
        m_manager.About(*row);
}

void CPluginsDlg::OnSettings()
{
    if (const CPluginRow* row = Selected())
        m_manager.Settings(*row);
}

// Only this path calls the manager's Close before the dialog closes.
void CPluginsDlg::OnClose()
{
    m_manager.Close();
    accept();
}
