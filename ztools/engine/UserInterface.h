#pragma once

#include <QList>
#include <QString>

class CZPropertyPage;
class QWidget;

// What the engine needs from whoever sits in front of the program: a Yes/No question, a message,
// a beep, the Escape key, and a property sheet. The desktop and the script runner install their
// own; the built-in one answers No, never waits and never shows anything, so headless code and
// tests cannot block on a dialog.
class CZUserInterface
{
public:
    // Answers as the message-box buttons number them.
    enum Answer : int { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

    CZUserInterface() = default;
    virtual ~CZUserInterface();
    CZUserInterface(const CZUserInterface&) = delete;
    CZUserInterface& operator=(const CZUserInterface&) = delete;

    // A question with the buttons Yes and No and a question icon: AnswerYes or AnswerNo.
    virtual int Question(const QString& text);
    // A question with Yes, No and Cancel (the save question when a modified document closes):
    // AnswerYes, AnswerNo or AnswerCancel. The built-in one cancels, so nothing is thrown away
    // without somebody having said so.
    virtual int QuestionYesNoCancel(const QString& text);
    // A message with an OK button; kind is a report kind (information, warning, error). AnswerOk.
    virtual int Message(const QString& text, int kind);
    // kind is a report kind, as the message-box icons number them.
    virtual void Beep(int kind);
    // True when Escape is down now or was pressed since the last call.
    virtual bool EscapePressed();
    // Forgets an Escape pressed before now (one that closed a dialog, say): a long operation that
    // starts asks only about the Escape meant for it.
    virtual void ForgetEscape();
    // A modal sheet of the pages (owned by the sheet once shown), starting with activePage, which
    // then holds the page that was active at the end. AnswerOk or AnswerCancel.
    virtual int PropertySheet(const QString& title, const QList<CZPropertyPage*>& pages, QWidget* parent,
                              int& activePage);

    // The service in use: the one installed last, or the built-in one.
    static CZUserInterface& Current();
    // Installs a service (not owned); null brings back the built-in one.
    static void SetCurrent(CZUserInterface* service);
};
