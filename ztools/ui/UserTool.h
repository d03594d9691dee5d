#pragma once

#include <QString>
#include <QStringList>

// An external program the user put in the tools menu. Arguments and initial directory may hold
// macros; the program is started directly, without a shell in between.
class CZUserTool
{
public:
    virtual ~CZUserTool() = default;

    QString m_name;
    QString m_command;
    QString m_arguments;
    QString m_initialDirectory;

    // True when the program was started.
    virtual bool Invoke();

protected:
    virtual bool Start(const QString& program, const QStringList& arguments, const QString& directory);
};
