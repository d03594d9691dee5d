#pragma once

#include <QString>
#include <QStringList>

// Starts programs and opens documents for the EXECUTE PROGRAM command, without a shell and without
// waiting. Replaceable, so that tests and special front ends decide what "open" means.
class CZProgramStarter
{
public:
    enum Result : int {
        Started = 0,  // the program runs or the document is being opened
        NotFound = 1, // no such file, program on the search path, or address
        Failed = 2,   // found, but it could not be started
    };

    CZProgramStarter() = default;
    virtual ~CZProgramStarter();
    CZProgramStarter(const CZProgramStarter&) = delete;
    CZProgramStarter& operator=(const CZProgramStarter&) = delete;

    // An executable file (a path, or a name found on the search path) is started with the parameters
    // split like a command line; any other existing file or an address is opened with the desktop's
    // default application.
    int Execute(const QString& file, const QString& parameters);

    // Splits a parameter text like a command line: blanks separate, double quotes group.
    static QStringList SplitParameters(const QString& parameters);

    static CZProgramStarter& Current();
    // Installs a starter (not owned); null brings back the built-in one.
    static void SetCurrent(CZProgramStarter* starter);

protected:
    virtual bool StartProgram(const QString& program, const QStringList& arguments);
    virtual bool OpenDocument(const QString& fileOrUrl);
};
