#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of vtlsl:
//   vtlsl [--dsn NAME] [--config-dir DIR] [--plugin FILE]... [--check] [--output text|csv|none]
//         [--null TEXT] [--max-rows N] [--yes] SCRIPT|-
struct VtlslOptions
{
    enum Output { OutputText, OutputCsv, OutputNone };

    QString dsn;         // a display string or a plain name; empty: the window has no data source
    QString configDir;   // empty: the default configuration folder
    QStringList plugins;
    bool checkOnly = false;
    Output output = OutputText;
    std::optional<QString> nullText;  // how NULL is printed; none: "NULL" in text, an empty field in CSV
    std::optional<int> maxRows;       // rows printed per result set, 0 all; none: the option "MaxRows"
    bool yes = false;
    bool help = false;
    QString script;      // a path, or "-" for standard input

    // Fills the options; on a usage error returns false with a German message in `error`.
    bool Parse(const QStringList& arguments, QString& error);

    static QString Usage();
};
