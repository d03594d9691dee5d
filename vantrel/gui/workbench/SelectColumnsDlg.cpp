/*
 * Lets the user pick a table and move its columns between an available list and an ordered chosen
 * list. The CColumnChoice member holds that state: each button runs an operation on it through
 * Apply or Sort, and ShowChoice then rebuilds both list widgets from it, so the widgets only show
 * it and carry the marks. Tables and columns come from the Catalog callbacks, each of which may be
 * unset. OK is refused while nothing is chosen, and the display option can be switched off only
 * after a successful OK.
 */
#include "workbench/SelectColumnsDlg.h"

#include "engine/Report.h"
#include "engine/UserInterface.h"
#include "resources/Artwork.h"
#include "settings/OptionGroups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

CSelectColumnsDlg::CSelectColumnsDlg(const Catalog& catalog, const QString& table, COptionsSchemaBrowser* options,
                                     QWidget* parent)
    : CZDialog(Artwork::ApplicationIcon(), QStringLiteral("Spalten und Spaltenreihenfolge auswählen"),
               QStringLiteral("Hier können Sie auswählen, welche Spalten der Tabelle berücksichtigt werden sollen. "
                              "Auch die Reihenfolge der ausgwählten Spalten lässt sich verändern."),
               parent),
      m_catalog(catalog), m_options(options), m_table(new QComboBox), m_alias(new QLineEdit),
      m_available(new QListWidget), m_chosen(new QListWidget),
      m_dontShowAgain(new QCheckBox(
          QStringLiteral("Diesen Dialog nicht mehr anzeigen. Immer alle Spalten automatisch auswählen.")))
{
    setWindowTitle(QStringLiteral("Spalten auswählen"));
    // The header's two lines of description need this width.
    setMinimumWidth(700);
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setAccessibleName(QStringLiteral("Tabelle"));
    m_alias->setObjectName(QStringLiteral("alias"));
    m_alias->setAccessibleName(QStringLiteral("Alias"));
    m_available->setObjectName(QStringLiteral("available"));
    m_chosen->setObjectName(QStringLiteral("chosen"));
    for (QListWidget* list : {m_available, m_chosen})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_dontShowAgain->setObjectName(QStringLiteral("dontShowAgain"));
    // Without an options object the box would have nothing to switch off, so it stays hidden.
    m_dontShowAgain->setVisible(m_options != nullptr);

    auto* tableGroup = new QGroupBox(QStringLiteral(" Tabelle "));
    auto* tableLayout = new QHBoxLayout(tableGroup);
    tableLayout->addWidget(m_table, 1);
    tableLayout->addWidget(new QLabel(QStringLiteral("Alias:")));
    tableLayout->addWidget(m_alias);

    // Each row's name becomes the button's object name, which UpdateButtons looks up through
    // GetButton; a renamed row needs the same name changed there.
    const struct
    {
        const char* name;
        QString text;
        QString tip;
        std::function<void()> action;
        // The moves between the lists stand between them, the rest beside the chosen list.
        bool between = false;
    } commands[] = {
        {"chooseAll", QStringLiteral(">>"), QStringLiteral("Alle Spalten auswählen"),
         [this] { Apply(&CColumnChoice::Choose, m_available, true); }, true},
        {"choose", QStringLiteral(">"), QStringLiteral("Markierte Spalten auswählen"),
         [this] { Apply(&CColumnChoice::Choose, m_available, false); }, true},
        {"remove", QStringLiteral("<"), QStringLiteral("Markierte Spalten aus der Auswahl entfernen"),
         [this] { Apply(&CColumnChoice::Remove, m_chosen, false); }, true},
        {"removeAll", QStringLiteral("<<"), QStringLiteral("Alle Spalten aus der Auswahl entfernen"),
         [this] { Apply(&CColumnChoice::Remove, m_chosen, true); }, true},
        {"up", QStringLiteral("Auf"), QStringLiteral("Markierte Spalten nach oben verschieben"),
         [this] { Apply(&CColumnChoice::MoveUp, m_chosen, false); }},
        {"down", QStringLiteral("Ab"), QStringLiteral("Markierte Spalten nach unten verschieben"),
         [this] { Apply(&CColumnChoice::MoveDown, m_chosen, false); }},
        {"sortAscending", QStringLiteral("A-Z"), QStringLiteral("Aufsteigend sortieren"), [this] { Sort(true); }},
        {"sortDescending", QStringLiteral("Z-A"), QStringLiteral("Absteigend sortieren"), [this] { Sort(false); }},
        {"reload", QStringLiteral("Neu laden"), QStringLiteral("Spalteninformationen neu laden"), [this] { OnReload(); }},
    };
    auto* moves = new QVBoxLayout;
    auto* order = new QVBoxLayout;
    moves->addStretch();
    for (const auto& entry : commands) {
        // Parented to the dialog so findChild in GetButton reaches them.
        auto* button = new QPushButton(entry.text, this);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setToolTip(entry.tip);
        button->setAccessibleName(entry.tip);
        // Keeps Enter from pressing a move button that has focus instead of OK.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, entry.action);
        (entry.between ? moves : order)->addWidget(button);
    }
    moves->addStretch();
    order->addStretch();

    auto* lists = new QGridLayout;
    auto* availableLabel = new QLabel(QStringLiteral("&Nicht ausgewählte Spalten:"));
    availableLabel->setBuddy(m_available);
    auto* chosenLabel = new QLabel(QStringLiteral("&Ausgewählte Spalten:"));
    chosenLabel->setBuddy(m_chosen);
    m_available->setAccessibleName(QStringLiteral("Nicht ausgewählte Spalten"));
    m_chosen->setAccessibleName(QStringLiteral("Ausgewählte Spalten"));
    lists->addWidget(availableLabel, 0, 0);
    lists->addWidget(chosenLabel, 0, 2);
    lists->addWidget(m_available, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(m_chosen, 1, 2);
    lists->addLayout(order, 1, 3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectColumnsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectColumnsDlg::reject);

    auto* layout = new QVBoxLayout(Body());
    layout->addWidget(tableGroup);
    layout->addLayout(lists, 1);
    layout->addWidget(m_dontShowAgain);
    layout->addWidget(buttons);

    connect(m_available, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_chosen, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // The buttons must exist before LoadTable, because ShowChoice calls UpdateButtons; the index
    // signal is connected only afterwards, so setting the initial table loads it once.
    FillTables();
    // MatchFixedString matches case-insensitively, so "orders" selects "ORDERS"; an unknown name
    // selects the first table.
    const int index = m_table->findText(table, Qt::MatchFixedString);
    m_table->setCurrentIndex(index >= 0 ? index : 0);
    LoadTable(false);
    connect(m_table, &QComboBox::currentIndexChanged, this, [this] { LoadTable(false); });
}

QPushButton* CSelectColumnsDlg::GetButton(const QString& name) const
{
    // Searches all descendants by object name and gives null for an unknown name, so every name
    // UpdateButtons uses must be one of the command rows.
    return findChild<QPushButton*>(name);
}

void CSelectColumnsDlg::FillTables()
{
    QStringList tables = m_catalog.tables ? m_catalog.tables() : QStringList();
    tables.sort(Qt::CaseInsensitive);
    // Without the blocker, clear and addItems would fire currentIndexChanged and load a table
    // midway.
    const QSignalBlocker block(m_table);
    m_table->clear();
    m_table->addItems(tables);
}

void CSelectColumnsDlg::LoadTable(bool reread)
{
    const QString table = m_table->currentText();
    // An empty combo box or an unset columns callback gives an empty choice, so both lists come
    // out empty.
    m_choice.Reset(table.isEmpty() || !m_catalog.columns ? QStringList() : m_catalog.columns(table, reread));
    // A freshly loaded table starts with no columns marked.
    ShowChoice({});
}

QSet<QString> CSelectColumnsDlg::Marked(const QListWidget* list)
{
    QSet<QString> marked;
    for (const QListWidgetItem* item : list->selectedItems())
        marked.insert(item->text());
    return marked;
}

void CSelectColumnsDlg::ShowChoice(const QSet<QString>& marked)
{
    const auto fill = [&marked](QListWidget* list, const QStringList& columns) {
        // Blocking stops each setSelected from firing itemSelectionChanged; UpdateButtons runs
        // once afterwards instead.
        const QSignalBlocker block(list);
        list->clear();
        for (const QString& column : columns) {
            auto* item = new QListWidgetItem(column, list);
            item->setSelected(marked.contains(column));
        }
    };
    fill(m_available, m_choice.GetAvailable());
    fill(m_chosen, m_choice.GetChosen());
    UpdateButtons();
}

void CSelectColumnsDlg::UpdateButtons()
{
    // Remove, up and down act on the chosen list's marks, so only its marks decide them; choose
    // looks at the available list.
    const QSet<QString> marked = Marked(m_chosen);
    GetButton(QStringLiteral("chooseAll"))->setEnabled(m_available->count() > 0);
    GetButton(QStringLiteral("choose"))->setEnabled(!m_available->selectedItems().isEmpty());
    GetButton(QStringLiteral("remove"))->setEnabled(!marked.isEmpty());
    GetButton(QStringLiteral("removeAll"))->setEnabled(m_chosen->count() > 0);
    GetButton(QStringLiteral("up"))->setEnabled(m_choice.CanMoveUp(marked));
    GetButton(QStringLiteral("down"))->setEnabled(m_choice.CanMoveDown(marked));
    GetButton(QStringLiteral("sortAscending"))->setEnabled(m_chosen->count() > 0);
    GetButton(QStringLiteral("sortDescending"))->setEnabled(m_chosen->count() > 0);
}

void CSelectColumnsDlg::Apply(void (CColumnChoice::*operation)(const QSet<QString>&), const QListWidget* from,
                              bool all)
{
    // With all set every row counts: ">>" on available [A, B, C] passes {A, B, C} to Choose.
    QSet<QString> marked;
    for (int i = 0; i < from->count(); ++i) {
        if (all || from->item(i)->isSelected())
            marked.insert(from->item(i)->text());
    }
    (m_choice.*operation)(marked);
    // What moved stays marked in its new place.
    ShowChoice(marked);
}

void CSelectColumnsDlg::Sort(bool ascending)
{
    // The chosen list's marks are read after sorting but from widgets not yet rebuilt, so the same
    // names stay marked in their new rows.
    m_choice.Sort(ascending);
    ShowChoice(Marked(m_chosen));
}

void CSelectColumnsDlg::OnReload()
{
    // The name is taken before FillTables clears the box, so the same table can be found again in
    // the reread list.
    const QString table = m_table->currentText();
    if (m_catalog.rereadTables)
        m_catalog.rereadTables();
    FillTables();
    const int index = m_table->findText(table, Qt::MatchFixedString);
    {
        // Blocked so the index change does not run LoadTable(false) before the rereading
        // LoadTable(true) below; a table that vanished falls back to the first one.
        const QSignalBlocker block(m_table);
        m_table->setCurrentIndex(index >= 0 ? index : 0);
    }
    LoadTable(true);
}

QString CSelectColumnsDlg::GetTable() const
{
    return m_table->currentText();
}

QString CSelectColumnsDlg::GetAlias() const
{
    // Surrounding blanks are dropped, so an alias of spaces only comes back empty.
    return m_alias->text().trimmed();
}

void CSelectColumnsDlg::accept()
{
    // Returning without the base accept keeps the dialog open for the user to choose columns.
    if (m_choice.GetChosen().isEmpty()) {
        CZUserInterface::Current().Message(QStringLiteral("Sie haben noch keine Spalten ausgewählt."),
                                           CZReport::KindWarning);
        return;
    }
    // The option is written only on a successful OK with options given; Cancel leaves it
    // untouched.
    if (m_options && m_dontShowAgain->isChecked()) {
        m_options->m_showSelectColDlg = false;
        m_options->Save();
    }
    CZDialog::accept();
}
