/*
 * Manages saved queries in a CQueryManager2 that the dialog owns and loads from the configuration
 * file when it is constructed. The side buttons create, edit, delete and reload entries. Every
 * change goes into the catalogue first, and then Fill rebuilds the list from it. m_changed records
 * that something was stored or deleted since the last load, and OnReset uses it to decide whether
 * to ask the user anything. Only accept saves the catalogue; Cancel leaves the file untouched. The
 * two use buttons are enabled only while a row is selected and a target callback exists. Use
 * closes the dialog through accept, which saves, before passing the text on.
 */
#include "settings/QueryManagerDlg.h"

#include "engine/ReportReceiver.h"
#include "engine/UserInterface.h"
#include "resources/Artwork.h"
#include "settings/QueryEditDlg.h"

#include <QCollator>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CQueryManagerDlg::CQueryManagerDlg(QWidget* parent, const QString& configFile)
    : CZDialog(Artwork::ApplicationIcon(), QStringLiteral("Verwalten Sie hier Ihre häufig verwendeten Abfragen."),
               QStringLiteral("Häufig verwendete Abfragen können für spezielle Datenbanksysteme individuell oder für "
                              "mehrere Datenbanksysteme einheitlich angelegt werden (Default-Abfragen)."),
               parent),
      m_catalogue(configFile), m_list(new QTreeWidget)
{
    setWindowTitle(QStringLiteral("Gespeicherte Abfragen"));
    resize(960, 480);
    m_list->setObjectName(QStringLiteral("queries"));
    m_list->setAccessibleName(QStringLiteral("Gespeicherte Abfragen"));
    m_list->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("DBMS"), QStringLiteral("SQL")});
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setColumnWidth(0, 150);
    m_list->setColumnWidth(1, 150);
    m_list->setColumnWidth(2, 600);
    // A double click edits the row under the current selection.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });

    auto* side = new QVBoxLayout;
    // Each entry gives a button its object name, label and slot. UpdateButtons and outside code
    // find buttons by these object names.
    const struct
    {
        const char* name;
        QString text;
        void (CQueryManagerDlg::*action)();
    } commands[] = {
        {"new", QStringLiteral("Neu..."), &CQueryManagerDlg::OnNew},
        {"edit", QStringLiteral("Bearbeiten..."), &CQueryManagerDlg::OnEdit},
        {"delete", QStringLiteral("Löschen..."), &CQueryManagerDlg::OnDelete},
        {"reset", QStringLiteral("Zurücksetzen"), &CQueryManagerDlg::OnReset},
    };
    for (const auto& command : commands) {
        auto* button = new QPushButton(command.text);
        button->setObjectName(QString::fromLatin1(command.name));
        // Not auto-default, so pressing Enter while a side button has focus triggers the dialog's
        // OK rather than that button.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, command.action);
        side->addWidget(button);
    }
    side->addSpacing(12);
    const struct
    {
        const char* name;
        QString text;
        QString tip;
        void (CQueryManagerDlg::*action)();
    } uses[] = {
        {"insert", QStringLiteral("Einfügen"), QStringLiteral("Fügt die Abfrage an der Einfügemarke des Editors ein."),
         &CQueryManagerDlg::OnInsert},
        {"newWindow", QStringLiteral("In neuem Fenster"),
         QStringLiteral("Öffnet die Abfrage in einem neuen Abfrage-Fenster der Datenquelle."), &CQueryManagerDlg::OnNewWindow},
    };
    for (const auto& use : uses) {
        auto* button = new QPushButton(use.text);
        button->setObjectName(QString::fromLatin1(use.name));
        button->setToolTip(use.tip);
        button->setAutoDefault(false);
        // Disabled until UpdateButtons sees both a selection and a target callback.
        button->setEnabled(false);
        connect(button, &QPushButton::clicked, this, use.action);
        side->addWidget(button);
    }
    side->addStretch();
    // Changing the selection enables or disables the use buttons right away.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CQueryManagerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CQueryManagerDlg::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(Body());
    layout->addLayout(top, 1);
    layout->addWidget(buttons);

    // Loading problems are passed on as warnings; the dialog still opens with whatever was loaded.
    m_catalogue.Load();
    for (const QString& problem : m_catalogue.GetProblems())
        SendWarningReport(problem);
    Fill();
}

// Clears and rebuilds the whole list from the catalogue, then selects the row matching name and
// product if there is one.
void CQueryManagerDlg::Fill(const QString& name, const QString& product)
{
    m_list->clear();
    QList<CQueryManager2::Row> rows = m_catalogue.GetRows();
    // German order: "Zählen" before "Zeitvergleich".
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort compares names only, and stable_sort keeps the catalogue's order for rows with the
    // same name, such as one query stored for several products.
    std::stable_sort(rows.begin(), rows.end(), [&collator](const CQueryManager2::Row& a, const CQueryManager2::Row& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    for (const CQueryManager2::Row& row : rows) {
        auto* item = new QTreeWidgetItem(m_list, {row.name, row.product, row.text});
        // The product is normalized the same way QueryEditDlg::SetStart does it, so a default
        // product passed in any form matches the default row.
        if (row.name == name && row.product == (CQuery::IsDefault(product) ? CQuery::DefaultProduct() : product))
            m_list->setCurrentItem(item);
    }
}

void CQueryManagerDlg::Edit(bool isNew, const QString& name, const QString& product, const QString& text)
{
    // The edit dialog shares this catalogue, so its accept writes the change directly into it.
    CQueryEditDlg dialog(m_catalogue, isNew, this);
    dialog.SetStart(name, product, text);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Set after any accepted edit, including one that closed with nothing changed.
    m_changed = true;
    Fill(dialog.GetName(), dialog.GetProduct());
}

void CQueryManagerDlg::OnNew()
{
    // With a row selected, a new query starts as a copy of that row. Otherwise it starts empty,
    // with the product set by SetPreset.
    if (const QTreeWidgetItem* item = m_list->currentItem())
        Edit(true, item->text(0), item->text(1), item->text(2));
    else
        Edit(true, QString(), m_preset, QString());
}

void CQueryManagerDlg::OnEdit()
{
    if (const QTreeWidgetItem* item = m_list->currentItem())
        Edit(false, item->text(0), item->text(1), item->text(2));
}

void CQueryManagerDlg::OnDelete()
{
    const QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    const QString name = item->text(0);
    if (CZUserInterface::Current().Question(QStringLiteral("Abfrage '%1' wirklich löschen?").arg(name))
        != CZUserInterface::AnswerYes)
        return;
    // m_changed is set only when the delete succeeded. The list is rebuilt either way, and no row
    // is passed for selection.
    if (m_catalogue.DeleteText(name, item->text(1)))
        m_changed = true;
    Fill();
}

void CQueryManagerDlg::OnReset()
{
    // The question is asked only when something has changed. Answering yes reloads the catalogue
    // from the file, discarding every unsaved change.
    if (!m_changed
        || CZUserInterface::Current().Question(QStringLiteral("Möchten Sie alle Werte wieder zurücksetzen?"))
            != CZUserInterface::AnswerYes)
        return;
    m_catalogue.Load();
    m_changed = false;
    Fill();
}

void CQueryManagerDlg::SetInsertTarget(const Target& target)
{
    // Each setter refreshes the buttons at once, so a target set while a row is selected takes
    // effect immediately.
    m_insert = target;
    UpdateButtons();
}

void CQueryManagerDlg::SetNewWindowTarget(const Target& target)
{
    m_newWindow = target;
    UpdateButtons();
}

void CQueryManagerDlg::UpdateButtons()
{
    const bool selected = m_list->currentItem() != nullptr;
    // Looks the buttons up by the object names set in the constructor; renaming either one breaks
    // these lookups.
    findChild<QPushButton*>(QStringLiteral("insert"))->setEnabled(selected && m_insert.use);
    findChild<QPushButton*>(QStringLiteral("newWindow"))->setEnabled(selected && m_newWindow.use);
}

QString CQueryManagerDlg::TextFor(const QString& product) const
{
    const QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return QString();
    QString text;
    // If a product is given, the catalogue text for the selected name and that product is
    // preferred. For example, a row "X" shown for product A but used with target product B returns
    // GetText("X", "B") when that lookup succeeds, and the row's own SQL column otherwise.
    if (!product.isEmpty() && m_catalogue.GetText(item->text(0), product, text))
        return text;
    return item->text(2);
}

void CQueryManagerDlg::Use(const Target& target)
{
    const QString text = TextFor(target.product);
    // An empty text or a missing callback leaves the dialog open and does nothing.
    if (text.isEmpty() || !target.use)
        return;
    // Closed first: the text goes to a window that then takes the focus.
    accept();
    // Runs after accept has saved the catalogue and closed the dialog.
    target.use(text);
}

void CQueryManagerDlg::OnInsert()
{
    Use(m_insert);
}

void CQueryManagerDlg::OnNewWindow()
{
    Use(m_newWindow);
}

void CQueryManagerDlg::accept()
{
    // Saving happens only here, so Cancel discards all changes made since the last load.
    m_catalogue.Save();
    CZDialog::accept();
}
