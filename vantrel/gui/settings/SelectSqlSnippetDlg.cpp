/*
 * Lets the user pick an SQL snippet for one database product from a CSqlSnippetManager. The list
 * shows the names the manager returns for that product. Selecting a name shows its text as written
 * and a macro-expanded preview of it. The name chosen last lives in a function-local static shared
 * by all instances, and the list preselects it. On OK, the selected snippet's text is kept in
 * m_text for GetText.
 */
#include "settings/SelectSqlSnippetDlg.h"

#include "engine/Makros.h"
#include "resources/Artwork.h"
#include "settings/SqlSnippetManager.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds a read-only, unwrapped text view with the given accessible name. Both text views in the
// dialog are made by this helper.
QPlainTextEdit* ReadOnlyEdit(const QString& name)
{
    auto* edit = new QPlainTextEdit;
    edit->setReadOnly(true);
    edit->setAccessibleName(name);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    return edit;
}

}

CSelectSqlSnippetDlg::CSelectSqlSnippetDlg(const CSqlSnippetManager& manager, const QString& product, QWidget* parent)
    : CZDialog(Artwork::ApplicationIcon(), QStringLiteral("Wählen Sie ein SQL-Snippet aus."),
               QStringLiteral("SQL-Snippets sind häufig verwendete SQL-Statements, die von Ihnen individuell "
                              "definiert und verwaltet werden können."),
               parent),
      m_manager(manager), m_product(product), m_list(new QListWidget),
      m_textEdit(ReadOnlyEdit(QStringLiteral("Einzufügendes SQL-Snippet"))),
      m_preview(ReadOnlyEdit(QStringLiteral("Vorschau")))
{
    setWindowTitle(QStringLiteral("SQL-Snippet auswählen"));
    setMinimumSize(560, 480);
    m_list->setObjectName(QStringLiteral("snippets"));
    m_list->setAccessibleName(QStringLiteral("Verfügbare SQL-Snippets"));
    m_textEdit->setObjectName(QStringLiteral("text"));
    m_preview->setObjectName(QStringLiteral("preview"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectSqlSnippetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectSqlSnippetDlg::reject);

    auto* layout = new QVBoxLayout(Body());
    auto* listLabel = new QLabel(QStringLiteral("Verfügbare SQL-Snippets für '%1':").arg(product));
    listLabel->setObjectName(QStringLiteral("productLabel"));
    listLabel->setBuddy(m_list);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);
    layout->addWidget(new QLabel(QStringLiteral("Einzufügendes SQL-Snippet:")));
    layout->addWidget(m_textEdit, 1);
    auto* previewLabel = new QLabel(QStringLiteral("Vorschau (Das SQL-Snippet würde im aktuellen Kontext "
                                                   "folgendermaßen an die Datenbank übergeben werden):"));
    previewLabel->setWordWrap(true);
    layout->addWidget(previewLabel);
    layout->addWidget(m_preview, 1);
    layout->addWidget(buttons);

    for (const CSqlSnippet* snippet : manager.GetSnippetsFor(product))
        m_list->addItem(snippet->GetName());
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelectionChanged(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    // Preselects the remembered name, or the first row if there is none. OnSelectionChanged is
    // called explicitly so the views are filled even when setCurrentRow emits no change, and are
    // cleared when the list is empty.
    const QList<QListWidgetItem*> last = m_list->findItems(LastChosen(), Qt::MatchExactly);
    m_list->setCurrentRow(last.isEmpty() ? 0 : m_list->row(last.first()));
    OnSelectionChanged();
}

QString& CSelectSqlSnippetDlg::LastChosen()
{
    // Lives for the whole run of the program and keeps its value across dialogs; the value is
    // empty until a row is first selected.
    static QString name;
    return name;
}

QString CSelectSqlSnippetDlg::CurrentText() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // Looks up the snippet again by its displayed name. The result is empty when there is no
    // selection, when no snippet has that name, or when the snippet has no text for the product.
    const CSqlSnippet* snippet = item ? m_manager.GetAt(m_manager.Find(item->text())) : nullptr;
    return snippet ? snippet->GetText(m_product) : QString();
}

void CSelectSqlSnippetDlg::OnSelectionChanged()
{
    const QListWidgetItem* item = m_list->currentItem();
    if (!item) {
        m_textEdit->clear();
        m_preview->clear();
        return;
    }
    // The name is remembered as soon as it is selected, so it is kept even when the dialog is
    // cancelled.
    LastChosen() = item->text();
    const QString text = CurrentText();
    if (text.isEmpty()) {
        m_textEdit->setPlainText(QStringLiteral("Fehler! Das SQL-Statement wurde nicht gefunden."));
        m_preview->clear();
        return;
    }
    m_textEdit->setPlainText(text);
    // The preview is the only place where macros are expanded. GetText returns the text as it is
    // stored.
    m_preview->setPlainText(LE::MAKROS::Makro(text, QStringLiteral("???")));
}

void CSelectSqlSnippetDlg::accept()
{
    // Taken from the current row at the moment OK is pressed; it is empty if no row is selected.
    m_text = CurrentText();
    CZDialog::accept();
}
