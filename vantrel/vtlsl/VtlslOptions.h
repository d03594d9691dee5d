#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of vtlsl:
//   vtlsl [-d NAME | --connect STRING] [--config-dir DIR] [--plugin FILE]... [--check]
//         [-o text|csv|json|jsonl|none] [--csv-separator C] [--no-header] [--null TEXT]
//         [--max-rows N] [-q] [--yes] (SCRIPT | - | -c TEXT)
struct VtlslOptions
{
    enum Output { OutputText, OutputCsv, OutputJson, OutputJsonl, OutputNone };

    QString dsn;         // a display string or a plain name; empty: the window has no data source
    QString connect;     // an ODBC connect string instead of a data source name
    QString configDir;   // empty: the default configuration folder
    QStringList plugins;
    bool checkOnly = false;
    Output output = OutputText;
    QChar csvSeparator = QLatin1Char(';');
    bool csvHeader = true;
    std::optional<QString> nullText;  // how NULL is printed; none: "NULL" in text, an empty field in CSV
    std::optional<int> maxRows;       // rows printed per result set, 0 all; none: see RowLimit
    bool quiet = false;
    bool yes = false;
    bool help = false;
    bool version = false;
    QString script;      // a path, or "-" for standard input
    std::optional<QString> command;   // the script's text itself (-c)

    // Fills the options; on a usage error returns false with a German message in `error`.
    bool Parse(const QStringList& arguments, QString& error);

    // Formats that carry data only on standard output; the protocol goes to standard error.
    bool IsMachineOutput() const { return output == OutputCsv || output == OutputJson || output == OutputJsonl; }
    // The row limit of a result set whose script asks for scriptLimit (GRIDVIEW MAXROWS, the
    // option "MaxRows"): the command line's wins; data formats otherwise deliver every row.
    int RowLimit(int scriptLimit) const;

    static QString Usage();
};
