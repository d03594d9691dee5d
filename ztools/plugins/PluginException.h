#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Raised while a plug-in module is being loaded; the kernel catches it and reports it.
class CZPluginException : public std::exception
{
public:
    explicit CZPluginException(const QString& message);

    const QString& GetMessage() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    // The message as an error report to the main window.
    void ReportError() const;
    // "Plugin '%s' konnte nicht geladen werden." for a module file.
    static QString NotLoaded(const QString& file);

private:
    QString m_message;
    QByteArray m_utf8;
};
