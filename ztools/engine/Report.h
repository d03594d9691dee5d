#pragma once

#include <QString>

// One message for the user: its kind, the text and where it came from.
class CZReport
{
public:
    // The kinds share their codes with the message-box icons, so a receiver can beep with them.
    enum Kind : int {
        KindDebug = 0,
        KindInformation = 64,
        KindWarning = 48,
        KindError = 16,
        KindSystem = -1,
    };

    explicit CZReport(int kind = KindInformation) : m_kind(kind) {}

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    const QString& GetMessageText() const { return m_text; }
    void SetMessageText(const QString& text) { m_text = text; }
    const QString& GetSource() const { return m_source; }
    void SetSource(const QString& source) { m_source = source; }
    const QString& GetContext() const { return m_context; }
    void SetContext(const QString& context) { m_context = context; }
    const QString& GetDetail() const { return m_detail; }
    void SetDetail(const QString& detail) { m_detail = detail; }
    bool GetDialog() const { return m_dialog; }
    void SetDialog(bool dialog) { m_dialog = dialog; }

    // Without a detail argument the earlier detail stays.
    void SetError(const QString& text) { Set(KindError, text); }
    void SetError(const QString& text, const QString& detail) { Set(KindError, text, detail); }
    void SetWarning(const QString& text) { Set(KindWarning, text); }
    void SetWarning(const QString& text, const QString& detail) { Set(KindWarning, text, detail); }
    void SetInfo(const QString& text) { Set(KindInformation, text); }
    void SetInfo(const QString& text, const QString& detail) { Set(KindInformation, text, detail); }
    void SetOk();

    // "context > (detail): text", each part only when present.
    QString GetText() const;

    // The console's category (0..4) and dialog title of a kind; unknown kinds count as system messages.
    static int Category(int kind);
    static QString Title(int kind);

    bool operator==(const CZReport& other) const;

private:
    void Set(int kind, const QString& text);
    void Set(int kind, const QString& text, const QString& detail);

    int m_kind;
    QString m_text;
    QString m_source;
    QString m_context;
    QString m_detail;
    bool m_dialog = false;
};
