/*
 * Shows a modal wait dialog around a CProcess worker that it owns. exec starts the worker, and the
 * finished signal of the worker's thread then closes the dialog with Accepted and copies the
 * worker's error text. When the timeout is zero or more, a QTimer ticking every 999 ms counts
 * seconds into the progress bar. Cancel, Escape and closing are refused while the worker runs. The
 * exception is when a given-up text was set: then the worker is handed to CProcess::Abandon, and
 * the dialog ends Rejected with that text as its error text.
 */
#include "catalog/ProcessDlg.h"

#include "catalog/Process.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

CProcessDlg::CProcessDlg(std::unique_ptr<CProcess> worker, QWidget* parent, int timeoutSeconds)
    : QDialog(parent), m_worker(std::move(worker)), m_timeout(timeoutSeconds),
      m_header(new QLabel(QStringLiteral("Bitte warten..."), this)), m_message(new QLabel(this)),
      m_progress(new QProgressBar(this)), m_cancel(new QPushButton(QStringLiteral("Abbrechen"), this)),
      m_timer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Bitte warten ..."));
    setModal(true);
    m_header->setStyleSheet(QStringLiteral("background: palette(base); color: palette(text); font-weight: bold; padding: 8px;"));
    m_message->setWordWrap(true);
    m_progress->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_header);
    layout->addWidget(m_message);
    layout->addWidget(m_progress);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    connect(m_cancel, &QPushButton::clicked, this, &CProcessDlg::reject);
    m_timer->setInterval(999);
    connect(m_timer, &QTimer::timeout, this, &CProcessDlg::Tick);
}

CProcessDlg::~CProcessDlg()
{
    // The worker belongs to the dialog; it must be done before both go (unless it was given up).
    if (m_worker)
        m_worker->Wait();
}

void CProcessDlg::SetHeaderText(const QString& text)
{
    m_header->setText(text);
}

void CProcessDlg::SetMessageText(const QString& text)
{
    m_message->setText(text);
}

int CProcessDlg::exec()
{
    // Cancel is clickable during the wait only when giving up is allowed; OnWorkerFinished enables
    // it once the worker is done.
    m_cancel->setEnabled(!m_givenUpText.isEmpty());
    m_errorText.clear();
    if (m_timeout < 0) {
        m_progress->hide();
    } else {
        m_progress->setRange(0, m_timeout);
        m_progress->setValue(0);
        m_progress->show();
        // The counter restarts with each exec. With a timeout of 3, Tick shows 1, 2 and 3, and the
        // bar hides on the fifth tick, once the counter has passed 3.
        m_counter = 0;
        m_timer->start();
    }
    // If the worker does not start, the dialog never shows and the timer started above is stopped
    // again.
    if (!m_worker->Start()) {
        m_timer->stop();
        return QDialog::Rejected;
    }
    // This is reset only after a successful start; both queued calls below run inside
    // QDialog::exec's event loop, after this line.
    m_finishSeen = false;
    connect(m_worker->Thread(), &QThread::finished, this, &CProcessDlg::OnWorkerFinished, Qt::QueuedConnection);
    // A quick worker may have ended before the connection above existed; its signal is gone then
    // and the dialog would wait for ever.
    if (m_worker->Thread()->isFinished())
        QMetaObject::invokeMethod(this, &CProcessDlg::OnWorkerFinished, Qt::QueuedConnection);
    return QDialog::exec();
}

void CProcessDlg::Tick()
{
    if (m_timeout < m_counter) {
        m_timer->stop();
        m_progress->hide();
        return;
    }
    ++m_counter;
    m_progress->setValue(m_counter);
}

void CProcessDlg::OnWorkerFinished()
{
    // Both the finished signal and the queued call in exec may arrive; only the first one counts.
    if (m_finishSeen)
        return;
    m_finishSeen = true;
    m_timer->stop();
    m_errorText = m_worker->GetErrorText();
    m_cancel->setEnabled(true);
    accept();
}

void CProcessDlg::reject()
{
    if (m_worker && m_worker->IsRunning()) {
        if (m_givenUpText.isEmpty())
            return;
        m_timer->stop();
        // Marking it as seen makes the abandoned thread's later finished signal return early in
        // OnWorkerFinished, where m_worker is now empty.
        m_finishSeen = true;
        m_errorText = m_givenUpText;
        CProcess::Abandon(std::move(m_worker));
        QDialog::reject();
        return;
    }
    m_timer->stop();
    QDialog::reject();
}

void CProcessDlg::closeEvent(QCloseEvent* event)
{
    // Same rule as reject: a running worker without a given-up text keeps the dialog open.
    if (m_worker && m_worker->IsRunning() && m_givenUpText.isEmpty()) {
        event->ignore();
        return;
    }
    m_timer->stop();
    QDialog::closeEvent(event);
}
