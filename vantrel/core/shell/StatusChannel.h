#pragma once

#include <QString>

// Where status texts and progress of the whole program go: the main window's status bar.
class CStatusReceiver
{
public:
    virtual ~CStatusReceiver();
    // Pane 0.
    virtual void OnStatusText(const QString& text) = 0;
    // Pane 1: 0..100 shows the bar, anything else hides it.
    virtual void OnStatusProgress(int value) = 0;
    // Pane 3.
    virtual void OnStatusInfo(const QString& text) = 0;
    // Pane 4.
    virtual void OnStatusContext(const QString& text) = 0;
};

// The main window's receiver; null when there is none.
void SetMainStatusReceiver(CStatusReceiver* receiver);
CStatusReceiver* GetMainStatusReceiver();

// From any thread: handed to the receiver's thread while the sender waits. Nothing happens
// without a main window.
void SetStatusText(const QString& text);
void SetStatusProgress(int value);
void SetStatusInfo(const QString& text);
void SetStatusContext(const QString& text);
