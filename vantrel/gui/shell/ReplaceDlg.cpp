/*
 * A modeless replace dialog that works on one script editor view at a time. SetView binds it to a
 * view and fills the fields from that view's search parameters and its selection. Every button
 * first runs TakeFields, which writes the fields back into the same shared parameters and pushes
 * both texts into the box histories, so the editor's own find carries on from them. Weitersuchen
 * drives the view's search and its begin, found, not-found and cancelled notices; Ersetzen
 * replaces through EditorReplace and then searches on; Alle ersetzen shows its count. Without a
 * view every button does nothing.
 */
#include "shell/ReplaceDlg.h"

#include "shell/FindDlg.h"
#include "shell/ShellTexts.h"
#include "shell/StatusChannel.h"
#include "workbench/EditorReplace.h"
#include "workbench/SQLView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

namespace {
// Texts kept in each box's list.
constexpr int HistorySize = 20;

// The box is editable with NoInsert, so pressing Enter never adds an entry of its own accord; only
// Remember fills the list, newest first.
QComboBox* MakeBox(const char* name, const QString& accessibleName)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(30);
    box->setAccessibleName(accessibleName);
    return box;
}
}

CReplaceDlg::CReplaceDlg(QWidget* parent)
    : CZDialog(parent), m_search(MakeBox("searchText", QStringLiteral("Suchen nach:"))),
      m_replace(MakeBox("replaceText", QStringLiteral("Ersetzen durch:"))),
      m_wholeWord(new QCheckBox(QStringLiteral("Nur gan&zes Wort suchen"))),
      m_matchCase(new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung beachten"))),
      m_selectionOnly(new QCheckBox(QStringLiteral("Nur in der &Auswahl"))), m_result(new QLabel)
{
    setObjectName(QStringLiteral("ReplaceDlg"));
    setWindowTitle(QStringLiteral("Ersetzen"));
    setModal(false);
    m_wholeWord->setObjectName(QStringLiteral("wholeWord"));
    m_matchCase->setObjectName(QStringLiteral("matchCase"));
    m_selectionOnly->setObjectName(QStringLiteral("selectionOnly"));
    m_selectionOnly->setToolTip(QStringLiteral("\"Alle ersetzen\" ersetzt nur in der markierten Auswahl."));
    m_result->setObjectName(QStringLiteral("result"));
    m_result->setAccessibleName(QStringLiteral("Ergebnis"));

    auto* buttons = new QDialogButtonBox(Qt::Vertical);
    const struct
    {
        const char* name;
        QString text;
        std::function<void()> slot;
    } commands[] = {
        {"findNext", QStringLiteral("&Weitersuchen"), [this] { OnFindNext(); }},
        {"replace", QStringLiteral("&Ersetzen"), [this] { OnReplace(); }},
        {"replaceAll", QStringLiteral("A&lle ersetzen"), [this] { OnReplaceAll(); }},
    };
    // Each button takes its object name from the table, and the findNext lookup below depends on
    // that name. The lambdas are connected with this as their context, so they are dropped
    // together with the dialog.
    for (const auto& command : commands) {
        QPushButton* button = buttons->addButton(command.text, QDialogButtonBox::ActionRole);
        button->setObjectName(QString::fromLatin1(command.name));
        connect(button, &QPushButton::clicked, this, command.slot);
    }
    QPushButton* close = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    // Schließen has the reject role, so both it and Escape end in reject, which hands the focus
    // back to the editor.
    connect(buttons, &QDialogButtonBox::rejected, this, &CReplaceDlg::reject);
    // Enter in either box therefore runs Weitersuchen instead of closing the dialog.
    buttons->findChild<QPushButton*>(QStringLiteral("findNext"))->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Suchen nach:"), m_search);
    form->addRow(QStringLiteral("Ersetzen &durch:"), m_replace);
    auto* fields = new QVBoxLayout;
    fields->addLayout(form);
    fields->addWidget(m_wholeWord);
    fields->addWidget(m_matchCase);
    fields->addWidget(m_selectionOnly);
    fields->addWidget(m_result);
    fields->addStretch();
    auto* layout = new QHBoxLayout(Body());
    layout->addLayout(fields, 1);
    layout->addWidget(buttons);
}

void CReplaceDlg::SetView(CSQLView* view)
{
    m_view = view;
    // The QPointer m_view is cleared once the view is destroyed; this plain copy stays behind for
    // the comparison in Shows.
    m_space = view;
    m_result->clear();
    if (!view)
        return;
    const CSearchParams& params = view->GetParams();
    setWindowTitle(QStringLiteral("Ersetzen in %1").arg(CFindDlg::OwnerName(view)));
    QsciScintilla* editor = view->GetCtrl();
    const QString selected = editor->selectedText();
    // Example: selecting "ORDER" puts it in the search box and leaves Nur in der Auswahl off. A
    // selection over two lines keeps the last search text and ticks the box instead.
    const bool lines = selected.contains(QLatin1Char('\n')) || selected.contains(QLatin1Char('\r'));
    // A short selection is what the user wants to replace; several lines are where.
    m_search->setCurrentText(!selected.isEmpty() && !lines ? selected : params.m_searchText);
    m_selectionOnly->setChecked(lines);
    m_wholeWord->setChecked(params.m_wholeWord);
    m_matchCase->setChecked(params.m_matchCase);
    m_search->setFocus();
    m_search->lineEdit()->selectAll();
}

CSQLView* CReplaceDlg::GetView() const
{
    return m_view;
}

bool CReplaceDlg::TakeFields()
{
    if (!m_view)
        return false;
    CSearchParams& params = m_view->GetParams();
    params.m_searchText = m_search->currentText();
    params.m_wholeWord = m_wholeWord->isChecked();
    params.m_matchCase = m_matchCase->isChecked();
    // The dialog always searches forward, whatever direction an earlier search left in the shared
    // parameters.
    params.m_searchUp = false;
    // Both histories are updated by every button, Weitersuchen included.
    Remember(m_search);
    Remember(m_replace);
    m_result->clear();
    return true;
}

void CReplaceDlg::Remember(QComboBox* box) const
{
    const QString text = box->currentText();
    if (text.isEmpty())
        return;
    // The match is exact and case-sensitive, so "Select" and "SELECT" are kept as two separate
    // entries.
    const int known = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // The text is already on top, so there is nothing to move and the list stays as it is.
    if (known == 0)
        return;
    if (known > 0)
        box->removeItem(known);
    box->insertItem(0, text);
    // Example: with 20 entries and a new text, the insert makes 21, and the last, oldest entry is
    // removed.
    while (box->count() > HistorySize)
        box->removeItem(box->count() - 1);
    box->setCurrentIndex(0);
}

void CReplaceDlg::ShowResult(const QString& text)
{
    m_result->setText(text);
    SetStatusText(text);
}

void CReplaceDlg::OnFindNext()
{
    if (!TakeFields())
        return;
    // As from the find dialog: status texts, Escape, and a message when there is none.
    CSearchSpace& space = *m_view;
    space.OnSearchBegin();
    const bool found = m_view->Search();
    space.GetParams().m_firstSearch = false;
    // Cancellation is checked before the result, so a stopped search reports that it was cancelled
    // rather than found or not found.
    if (space.GetParams().m_cancelled)
        space.OnSearchCancelled();
    else if (found)
        space.OnSearchFound();
    else
        space.OnSearchNotFound();
}

void CReplaceDlg::OnReplace()
{
    if (!TakeFields())
        return;
    // A read-only editor is left untouched, and no search follows.
    if (m_view->GetCtrl()->isReadOnly())
        return;
    EditorReplace::ReplaceSelection(*m_view->GetCtrl(), m_view->GetParams(), m_replace->currentText());
    if (m_view)
        OnFindNext();
}

int CReplaceDlg::OnReplaceAll()
{
    if (!TakeFields())
        return 0;
    // With Nur in der Auswahl ticked, only the selection is replaced. The count is the number
    // EditorReplace returns.
    const int count = EditorReplace::ReplaceAll(*m_view->GetCtrl(), m_view->GetParams(), m_replace->currentText(),
                                                m_selectionOnly->isChecked());
    // The same phrase goes to the dialog's label and, through ShowResult, to the status bar.
    ShowResult(ShellTexts::CountPhrase(count, QStringLiteral("Vorkommen"), QStringLiteral("Vorkommen"),
                                       QStringLiteral("ersetzt")));
    return count;
}

void CReplaceDlg::reject()
{
    if (m_view) {
        // The editor's window is brought forward and its control gets the focus before the dialog
        // closes.
        m_view->activateWindow();
        m_view->GetCtrl()->setFocus();
    }
    CZDialog::reject();
}
