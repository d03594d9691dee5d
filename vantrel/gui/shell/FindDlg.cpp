/*
 * Runs searches in whichever CSearchSpace it was last handed. OnSearch copies the fields into the
 * space's parameters, asks the space to search, and reports the outcome through the space's found,
 * not-found or cancelled callback. The search box keeps a most-recent-first history of up to
 * HistorySize texts. F3 and Shift+F3 first give the focus to the owner window and then search;
 * closing the dialog also gives the focus back to the owner.
 */
#include "shell/FindDlg.h"

#include "ui/Document.h"
#include "ui/View.h"
#include "workbench/SearchParams.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Search texts kept in the box's list.
constexpr int HistorySize = 20;
}

CFindDlg::CFindDlg(QWidget* parent)
    : CZDialog(parent), m_text(new QComboBox), m_wholeWord(new QCheckBox(QStringLiteral("Nur gan&zes Wort suchen"))),
      m_matchCase(new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung beachten"))),
      m_searchUp(new QCheckBox(QStringLiteral("Suchrichtung &nach oben")))
{
    setObjectName(QStringLiteral("FindDlg"));
    setWindowTitle(QStringLiteral("Suchen"));
    setModal(false);
    m_text->setObjectName(QStringLiteral("searchText"));
    m_text->setEditable(true);
    // NoInsert leaves the history to OnSearch, so pressing Enter does not add texts on its own.
    m_text->setInsertPolicy(QComboBox::NoInsert);
    m_text->setMinimumContentsLength(30);
    m_text->setAccessibleName(QStringLiteral("Suchen:"));
    m_wholeWord->setObjectName(QStringLiteral("wholeWord"));
    m_matchCase->setObjectName(QStringLiteral("matchCase"));
    m_searchUp->setObjectName(QStringLiteral("searchUp"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("OK"));
    ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // OK searches and keeps the dialog open.
    connect(ok, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &CFindDlg::reject);

    // The keys of "Weitersuchen" work here too; Ctrl+F brings the focus back to the text.
    const struct {
        QKeySequence key;
        std::function<void()> slot;
    } keys[] = {{QKeySequence(Qt::Key_F3), [this] { OnSearchFromOwner(false); }},
                {QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { OnSearchFromOwner(true); }},
                {QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
                     m_text->setFocus();
                     m_text->lineEdit()->selectAll();
                 }}};
    // Each shortcut is an action added to the dialog, so the keys work while the dialog's window
    // is active.
    for (const auto& entry : keys) {
        auto* action = new QAction(this);
        action->setShortcut(entry.key);
        connect(action, &QAction::triggered, this, entry.slot);
        addAction(action);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Suchen:"), m_text);
    auto* layout = new QVBoxLayout(Body());
    layout->addLayout(form);
    layout->addWidget(m_wholeWord);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_searchUp);
    layout->addWidget(buttons);
}

QString CFindDlg::OwnerName(const QObject* owner)
{
    // A view names its document. A view without a document falls through to the widget's window
    // title; an owner that is not a widget gives an empty name.
    if (const auto* view = dynamic_cast<const CZView*>(owner); view && view->GetDocument())
        return view->GetDocument()->GetTitle();
    if (const auto* widget = qobject_cast<const QWidget*>(owner))
        return widget->windowTitle();
    return QString();
}

void CFindDlg::SetSearchSpace(CSearchSpace* space)
{
    m_space = space;
    // With no space, the dialog keeps its previous caption and fields.
    if (!space)
        return;
    const CSearchParams& params = space->GetParams();
    setWindowTitle(QStringLiteral("Suchen in %1").arg(OwnerName(params.m_owner)));
    m_text->setCurrentText(params.m_searchText);
    m_wholeWord->setChecked(params.m_wholeWord);
    m_matchCase->setChecked(params.m_matchCase);
    m_searchUp->setChecked(params.m_searchUp);
    m_text->setFocus();
    m_text->lineEdit()->selectAll();
}

void CFindDlg::OnSearch(bool reverse)
{
    if (!m_space)
        return;
    CSearchSpace& space = *m_space;
    CSearchParams& params = space.GetParams();
    params.m_searchText = m_text->currentText();
    params.m_wholeWord = m_wholeWord->isChecked();
    params.m_matchCase = m_matchCase->isChecked();
    // `reverse` flips the checkbox direction for this one search; for example, with "search up"
    // checked, Shift+F3 searches down.
    params.m_searchUp = m_searchUp->isChecked() != reverse;
    if (!params.m_searchText.isEmpty()) {
        // A text already at the top is left in place; one found further down moves to the top; a
        // new one is inserted at the top and the oldest entries beyond 20 are dropped. The exact,
        // case-sensitive match keeps "Foo" and "foo" as separate entries.
        const int known = m_text->findText(params.m_searchText, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (known != 0) {
            if (known > 0)
                m_text->removeItem(known);
            m_text->insertItem(0, params.m_searchText);
            while (m_text->count() > HistorySize)
                m_text->removeItem(m_text->count() - 1);
            m_text->setCurrentIndex(0);
        }
    }
    space.OnSearchBegin();
    const bool found = space.Search();
    // The direction is reset to the checkbox after the search, so a reverse search does not stay
    // in the parameters. firstSearch is cleared so that later searches count as continued ones.
    params.m_searchUp = m_searchUp->isChecked();
    params.m_firstSearch = false;
    // Cancellation is checked first, so a cancelled search is reported as cancelled whatever
    // Search returned.
    if (params.m_cancelled)
        space.OnSearchCancelled();
    else if (found)
        space.OnSearchFound();
    else
        space.OnSearchNotFound();
    // The space may have gone while a message box stood.
    if (m_space) {
        m_text->setFocus();
        m_text->lineEdit()->selectAll();
    }
}

void CFindDlg::OnSearchFromOwner(bool reverse)
{
    FocusOwner();
    OnSearch(reverse);
}

void CFindDlg::FocusOwner() const
{
    if (!m_space)
        return;
    // Only a widget owner can take the focus; any other owner is left alone.
    if (auto* owner = qobject_cast<QWidget*>(m_space->GetParams().m_owner)) {
        owner->activateWindow();
        owner->setFocus();
    }
}

void CFindDlg::reject()
{
    FocusOwner();
    CZDialog::reject();
}
