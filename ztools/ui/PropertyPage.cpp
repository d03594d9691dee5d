/*
 * A tabbed modal dialog whose pages may each refuse OK or Cancel. accept asks the pages to apply
 * in tab order and stops at the first refusal, showing that page. reject asks each page whether
 * cancelling is allowed. done records the current tab so the next DoModal opens on it.
 */
#include "ui/PropertyPage.h"

#include "engine/UserInterface.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CZPropertyPage::CZPropertyPage(const QString& caption, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(caption);
}

bool CZPropertyPage::OnQueryCancel()
{
    if (!IsModified())
        return true;
    // Only an explicit yes discards the changes; any other answer keeps the sheet open.
    return CZUserInterface::Current().Question(QStringLiteral("Änderungen verwerfen?")) == CZUserInterface::AnswerYes;
}

CZPropertySheet::CZPropertySheet(const QString& caption, QWidget* parent, int selectPage)
    : QDialog(parent), m_tabs(new QTabWidget(this)), m_lastActive(selectPage)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CZPropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CZPropertySheet::reject);
    layout->addWidget(buttons);
}

void CZPropertySheet::AddPage(CZPropertyPage* page)
{
    m_tabs->addTab(page, page->windowTitle());
}

int CZPropertySheet::GetPageCount() const
{
    return m_tabs->count();
}

CZPropertyPage* CZPropertySheet::GetPage(int index) const
{
    // Null for a tab that is not a CZPropertyPage or for an index out of range; the loops below
    // skip such entries.
    return qobject_cast<CZPropertyPage*>(m_tabs->widget(index));
}

int CZPropertySheet::DoModal()
{
    // An index beyond the pages added leaves the tab widget's current tab unchanged.
    if (m_lastActive >= 0 && m_lastActive < m_tabs->count())
        m_tabs->setCurrentIndex(m_lastActive);
    return exec() == QDialog::Accepted ? CZUserInterface::AnswerOk : CZUserInterface::AnswerCancel;
}

void CZPropertySheet::accept()
{
    for (int i = 0; i < GetPageCount(); ++i) {
        CZPropertyPage* page = GetPage(i);
        // Pages before the refusing one have already applied, and their changes stay applied.
        if (page && !page->OnApply()) {
            m_tabs->setCurrentIndex(i);
            return;
        }
    }
    QDialog::accept();
}

void CZPropertySheet::reject()
{
    for (int i = 0; i < GetPageCount(); ++i) {
        CZPropertyPage* page = GetPage(i);
        if (page && !page->OnQueryCancel())
            return;
    }
    QDialog::reject();
}

void CZPropertySheet::done(int result)
{
    // done runs for both OK and Cancel, so the last active page is remembered either way.
    m_lastActive = m_tabs->currentIndex();
    QDialog::done(result);
}
