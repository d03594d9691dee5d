#pragma once

#include <QString>
#include <QStringList>

// The program's command line: "cd DIR" names the configuration directory, "noregistry" keeps
// the settings store untouched, plain arguments are files to open. Flags start with "/" or "-".
class CZCommandLineInfo
{
public:
    enum ShellCommand : int { FileNew = 0, FileOpen = 1, FileNothing = 2 };

    CZCommandLineInfo() = default;
    virtual ~CZCommandLineInfo() = default;

    // Every argument after the program name.
    void ParseCommandLine(const QStringList& arguments);
    // param without its leading "/" or "-" when isFlag.
    virtual void ParseParam(const QString& param, bool isFlag, bool isLast);
    void MyParseParamFlag(const QByteArray& flag);
    void MyParseParamNotFlag(const QString& param);

    int m_expected = -1;
    QString m_configDir;
    bool m_noRegistry = false;

    // What the standard handling keeps.
    int m_shellCommand = FileNew;
    QString m_fileName;
    QStringList m_fileNames;
    QStringList m_otherFlags;

protected:
    virtual void ParseStandardFlag(const QString& flag);
    virtual void ParseStandardParam(const QString& param);
    void ParseLast(bool isLast);
};
