/*
 * Sorts each argument into a flag or a plain value and passes it to ParseParam. ParseParam hands
 * it to its handler and then lets ParseLast switch to opening a file. For example, "-cd X a.txt"
 * sets m_configDir to X; a.txt then becomes m_fileName and, being last, turns FileNew into
 * FileOpen.
 */
#include "ui/CommandLineInfo.h"

void CZCommandLineInfo::ParseCommandLine(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A lone "/" or "-", and anything starting with "//", stays a plain argument.
        const bool isFlag = argument.size() > 1 && (argument.startsWith(u'/') || argument.startsWith(u'-'))
                            && !argument.startsWith(QStringLiteral("//"));
        // An absolute path is a file, not a flag: only a flag word follows the slash.
        const bool looksLikePath = argument.startsWith(u'/') && argument.indexOf(u'/', 1) >= 0;
        if (isFlag && !looksLikePath)
            ParseParam(argument.mid(1), true, i + 1 == arguments.size());
        else
            ParseParam(argument, false, i + 1 == arguments.size());
    }
}

void CZCommandLineInfo::ParseParam(const QString& param, bool isFlag, bool isLast)
{
    if (isFlag)
        MyParseParamFlag(param.toUtf8());
    else
        MyParseParamNotFlag(param);
    ParseLast(isLast);
}

void CZCommandLineInfo::MyParseParamFlag(const QByteArray& flag)
{
    m_expected = -1;
    if (flag == "cd") {
        m_expected = 0;
    } else if (flag == "noregistry") {
        m_expected = 1;
        m_noRegistry = true;
    } else {
        ParseStandardFlag(QString::fromUtf8(flag));
    }
}

void CZCommandLineInfo::MyParseParamNotFlag(const QString& param)
{
    // m_expected stays 0 after the directory is taken, so only the first value after cd becomes
    // it; later values are files.
    if (m_expected == 0 && m_configDir.isEmpty())
        m_configDir = param;
    else
        ParseStandardParam(param);
}

void CZCommandLineInfo::ParseStandardFlag(const QString& flag)
{
    m_otherFlags.append(flag);
}

void CZCommandLineInfo::ParseStandardParam(const QString& param)
{
    if (m_fileName.isEmpty())
        m_fileName = param;
    m_fileNames.append(param);
}

void CZCommandLineInfo::ParseLast(bool isLast)
{
    if (isLast && m_shellCommand == FileNew && !m_fileName.isEmpty())
        m_shellCommand = FileOpen;
}
