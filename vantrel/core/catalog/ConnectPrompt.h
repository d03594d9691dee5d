#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What the connect prompt shows and answers in place of the driver manager's dialog: the
// attributes of the data source that the connect string names (from odbc.ini or its .dsn file),
// with the connect string's own values over them, as editable rows, plus user and password.
class CConnectPrompt
{
public:
    explicit CConnectPrompt(const QString& connectString);
    ~CConnectPrompt();
    CConnectPrompt(const CConnectPrompt&) = delete;
    CConnectPrompt& operator=(const CConnectPrompt&) = delete;

    // "DSN", "FILEDSN" or "DRIVER", and its value.
    const QString& GetSourceKey() const { return m_sourceKey; }
    const QString& GetSource() const { return m_source; }
    // Why the data source could not be read; its rows are then those of the connect string alone.
    const QString& GetError() const { return m_error; }

    QList<QPair<QString, QString>> m_attributes;
    QString m_user;
    QString m_password;

    // The connect string to connect with: the source, every row with a value, user and password.
    QString Build() const;

private:
    QString m_sourceKey;
    QString m_source;
    QString m_error;
};
