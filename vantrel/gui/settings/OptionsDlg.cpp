/*
 * Builds the options dialog from the pages that OptionPages gives for the manager, one
 * COptionsBasePage each in a stack, selected by a navigation list. A COptionsSession wraps the
 * manager, and each page that is shown reports its group to it. Apply, accept and reject hand
 * saving or restoring to the session, and afterwards every page resets its bold marks with
 * Refresh(true). A changed signal from any page enables the apply button.
 */
#include "settings/OptionsDlg.h"

#include "settings/OptionsBasePage.h"
#include "settings/OptionsManager.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

COptionsDlg::COptionsDlg(const QString& caption, QWidget* parent, int firstPage, COptionsManager& manager)
    : QDialog(parent), m_session(manager), m_navigation(new QListWidget(this)), m_stack(new QStackedWidget(this)),
      m_apply(nullptr)
{
    setObjectName(QStringLiteral("OptionsDlg"));
    setWindowTitle(caption);
    m_navigation->setObjectName(QStringLiteral("navigation"));
    m_navigation->setAccessibleName(QStringLiteral("Seiten"));
    m_navigation->setFixedWidth(250);
    m_navigation->setIconSize(QSize(16, 16));

    const QStyle::StandardPixmap icons[] = {QStyle::SP_DirHomeIcon,        QStyle::SP_DriveNetIcon,
                                            QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogDetailedView,
                                            QStyle::SP_FileDialogListView,  QStyle::SP_MessageBoxInformation,
                                            QStyle::SP_DirIcon};
    int index = 0;
    for (const COptionPage& page : OptionPages(manager)) {
        auto* widget = new COptionsBasePage(page, m_stack);
        m_pages.append(widget);
        m_stack->addWidget(widget);
        // Icons cycle through the seven standard pixmaps, so an eighth page would get the first
        // icon again.
        m_navigation->addItem(new QListWidgetItem(style()->standardIcon(icons[index++ % 7]), page.title.trimmed()));
        // m_apply is still null at this point; the handler reads it only when a page emits
        // changed, after the buttons exist.
        connect(widget, &COptionsBasePage::changed, this, [this] { m_apply->setEnabled(true); });
    }
    // Rows outside the page list (-1 when nothing is current) are ignored. Otherwise the page is
    // shown and its group is reported to the session.
    connect(m_navigation, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= m_pages.size())
            return;
        m_stack->setCurrentIndex(row);
        m_session.Shown(m_pages.at(row)->Page().group);
    });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    m_apply = buttons->addButton(QStringLiteral("Übernehmen"), QDialogButtonBox::ApplyRole);
    m_apply->setObjectName(QStringLiteral("apply"));
    m_apply->setEnabled(false);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COptionsDlg::reject);
    connect(m_apply, &QPushButton::clicked, this, &COptionsDlg::Apply);

    auto* body = new QHBoxLayout;
    body->addWidget(m_navigation);
    body->addWidget(m_stack, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    resize(900, 560);
    // Selecting the first page goes through currentRowChanged, so it is shown and reported too.
    // firstPage is clamped, so 9 with seven pages gives 6 and -2 gives 0.
    SetActivePage(std::clamp(firstPage, 0, int(m_pages.size()) - 1));
}

int COptionsDlg::Run(QWidget* parent, COptionsManager& manager, int firstPage)
{
    COptionsDlg dialog(QStringLiteral("Options"), parent, firstPage, manager);
    return dialog.exec();
}

void COptionsDlg::SetActivePage(int index)
{
    m_navigation->setCurrentRow(index);
}

int COptionsDlg::GetActiveIndex() const
{
    return m_navigation->currentRow();
}

void COptionsDlg::Apply()
{
    // An editor still open holds a value that has not reached its group yet.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    // Once the session has applied, each page takes its current values as the new baseline, so
    // nothing stays bold.
    m_session.Apply();
    for (COptionsBasePage* page : std::as_const(m_pages))
        page->Refresh(true);
    m_apply->setEnabled(false);
}

void COptionsDlg::accept()
{
    Apply();
    QDialog::accept();
}

// The session brings back the values, and the pages redraw with them as the baseline before the
// dialog closes.
void COptionsDlg::reject()
{
    m_session.Cancel();
    for (COptionsBasePage* page : std::as_const(m_pages))
        page->Refresh(true);
    QDialog::reject();
}

void COptionsDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Wholly on the screen, whatever the parent's place.
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = frameGeometry();
    // Right and bottom are pulled in first and left and top last, so a frame larger than the
    // screen keeps its top-left corner visible. For example, a frame from x 1500 to 2399 on a
    // screen ending at 1919 moves left to start at 1020.
    frame.moveRight(std::min(frame.right(), available.right()));
    frame.moveBottom(std::min(frame.bottom(), available.bottom()));
    frame.moveLeft(std::max(frame.left(), available.left()));
    frame.moveTop(std::max(frame.top(), available.top()));
    if (frame.topLeft() != frameGeometry().topLeft())
        move(frame.topLeft());
}
