#pragma once

#include <QDialog>

#include <memory>

class CProcess;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// "Bitte warten ...": runs a worker while the user waits. It cannot be closed while the worker
// runs (Cancel stays disabled and closing is refused) and ends with OK once the worker is done.
// With a timeout of zero or more seconds a bar counts the seconds up to it.
// A worker that owns everything it works on may be given up instead (AllowGivingUp): then Cancel
// and Escape end the wait at once, and the worker's thread finishes on its own.
class CProcessDlg : public QDialog
{
    Q_OBJECT
public:
    CProcessDlg(std::unique_ptr<CProcess> worker, QWidget* parent, int timeoutSeconds);
    ~CProcessDlg() override;

    void SetHeaderText(const QString& text);
    void SetMessageText(const QString& text);
    // Cancel ends the wait while the worker runs; the dialog then ends with Cancel and this text.
    void AllowGivingUp(const QString& cancelledText) { m_givenUpText = cancelledText; }
    const QString& GetErrorText() const { return m_errorText; }
    CProcess& Worker() const { return *m_worker; }

    int exec() override;
    void reject() override;

    // One tick of the seconds timer (999 ms); public for tests.
    void Tick();
    QProgressBar* ProgressBar() const { return m_progress; }
    QPushButton* CancelButton() const { return m_cancel; }
    int Counter() const { return m_counter; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnWorkerFinished();

    std::unique_ptr<CProcess> m_worker;
    QString m_errorText;
    QString m_givenUpText;
    int m_timeout;
    int m_counter = -1;
    bool m_finishSeen = false;
    QLabel* m_header;
    QLabel* m_message;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QTimer* m_timer;
};
