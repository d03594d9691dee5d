/*
 * Runs the virtual Run on a QThread the object owns. A caller can wait for it, read its error text
 * and return code, or hand a running process to a detached thread that deletes it after it ends.
 */
#include "catalog/Process.h"

#include <QThread>

#include <thread>

CProcess::CProcess() = default;

CProcess::~CProcess()
{
    Wait();
}

bool CProcess::Start()
{
    if (IsRunning())
        return false;
    // Joins a thread that has finished before reset replaces it, so a QThread is never destroyed
    // while it still runs.
    Wait();
    m_errorText.clear();
    m_returnCode = 0;
    m_thread.reset(QThread::create([this] { Run(); }));
    m_thread->start();
    return true;
}

bool CProcess::IsRunning() const
{
    return m_thread && m_thread->isRunning();
}

void CProcess::Wait()
{
    if (m_thread)
        m_thread->wait();
}

void CProcess::Abandon(std::unique_ptr<CProcess> process)
{
    if (!process)
        return;
    std::thread([owned = std::move(process)] { owned->Wait(); }).detach();
}

void CProcess::Run()
{
    QThread::msleep(3000);
}

void CProcess::SetResult(const QString& errorText, int returnCode)
{
    m_errorText = errorText;
    m_returnCode = returnCode;
}
