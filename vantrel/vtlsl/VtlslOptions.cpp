/*
 * Turns a command line into option fields and checks that they fit together. Each argument is
 * first mapped from its short form to its long one. A long option may carry its value after "=" or
 * take the next argument. Two local lambdas, one for options that take a value and one for flags,
 * share the loop index, so a consumed value is skipped by the loop. After the loop, --help and
 * --version end parsing early. Otherwise the cross-option checks run: --dsn against --connect, no
 * password in the connect string, and exactly one script source.
 */
#include "vtlsl/VtlslOptions.h"

#include "odbc/ConnectString.h"

namespace {

// The long name a short option stands for.
QString LongName(const QString& argument)
{
    // Only exact matches are mapped, so "-dLager" or "-d=Lager" come back unchanged and later fail
    // as unknown options.
    static const struct
    {
        const char* shortName;
        const char* longName;
    } names[] = {{"-d", "--dsn"}, {"-o", "--output"}, {"-q", "--quiet"}, {"-c", "--command"}, {"-h", "--help"}};
    for (const auto& name : names) {
        if (argument == QLatin1String(name.shortName))
            return QString::fromLatin1(name.longName);
    }
    return argument;
}

// Accepts the two-character escape "\t" or the word "tab" in any case for a tab, otherwise exactly
// one character. On false, separator keeps its previous value.
bool ParseSeparator(const QString& text, QChar& separator)
{
    if (text == QLatin1String("\\t") || text.compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0) {
        separator = QLatin1Char('\t');
        return true;
    }
    // A quote or a line break as separator would make the fields unreadable.
    if (text.size() != 1 || text == QLatin1String("\"") || text == QLatin1String("\n") || text == QLatin1String("\r"))
        return false;
    separator = text.at(0);
    return true;
}

}

// The loop starts at index 1, so the first entry of arguments is never parsed.
bool VtlslOptions::Parse(const QStringList& arguments, QString& error)
{
    // Accepts "--name value", "--name=value" and the short forms "-d value".
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = LongName(arguments.at(i));
        QString inlineValue;
        bool hasInlineValue = false;
        // The split happens at the first '=', so "--null==x" gives the name "--null" and the value
        // "=x". "--null=" gives an inline value that is empty but present.
        if (argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('='))) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            inlineValue = argument.mid(equals + 1);
            argument.truncate(equals);
            hasInlineValue = true;
        }
        // Without an inline value this consumes the next argument by advancing i, even when it
        // starts with '-'. So "--null -" sets nullText to "-", and a trailing "--dsn" with nothing
        // after it fails.
        const auto value = [&](QString& target) {
            if (hasInlineValue) {
                target = inlineValue;
                return true;
            }
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("Die Option %1 erwartet einen Wert.").arg(argument);
                return false;
            }
            target = arguments.at(++i);
            return true;
        };
        // A flag given with "=", as in "--quiet=1", is a usage error rather than being ignored.
        const auto flag = [&](bool& target) {
            if (hasInlineValue) {
                error = QStringLiteral("Die Option %1 erwartet keinen Wert.").arg(argument);
                return false;
            }
            target = true;
            return true;
        };

        bool ok = true;
        if (argument == QLatin1String("--dsn")) {
            ok = value(dsn);
        } else if (argument == QLatin1String("--connect")) {
            ok = value(connect);
        } else if (argument == QLatin1String("--config-dir")) {
            ok = value(configDir);
        } else if (argument == QLatin1String("--plugin")) {
            QString plugin;
            ok = value(plugin);
            plugins.append(plugin);
        } else if (argument == QLatin1String("--output")) {
            QString kind;
            ok = value(kind);
            // Names are compared case-sensitively, so "CSV" is rejected as an unknown kind.
            static const struct
            {
                const char* name;
                Output output;
            } kinds[] = {{"text", OutputText}, {"csv", OutputCsv}, {"json", OutputJson}, {"jsonl", OutputJsonl},
                         {"none", OutputNone}};
            bool known = false;
            for (const auto& k : kinds) {
                if (kind == QLatin1String(k.name)) {
                    output = k.output;
                    known = true;
                }
            }
            // The ok test keeps the "expects a value" message from value() from being overwritten
            // by this one.
            if (ok && !known) {
                error = QStringLiteral("Unbekannte Ausgabeart '%1' (text, csv, json, jsonl oder none erwartet).").arg(kind);
                ok = false;
            }
        } else if (argument == QLatin1String("--csv-separator")) {
            QString text;
            ok = value(text);
            if (ok && !ParseSeparator(text, csvSeparator)) {
                error = QStringLiteral("Die Option --csv-separator erwartet ein einzelnes Zeichen (oder \\t), nicht '%1'.")
                            .arg(text);
                ok = false;
            }
        } else if (argument == QLatin1String("--no-header")) {
            // noHeader starts false, so csvHeader is only turned off when the flag is accepted.
            bool noHeader = false;
            ok = flag(noHeader);
            csvHeader = !noHeader;
        } else if (argument == QLatin1String("--null")) {
            QString text;
            ok = value(text);
            nullText = text;
        } else if (argument == QLatin1String("--max-rows")) {
            QString text;
            ok = value(text);
            bool number = false;
            // toInt fails on "12abc" and on an empty string, and the check below rejects "-1". An
            // explicit 0 is stored and means every row in RowLimit.
            const int rows = text.toInt(&number);
            if (ok && (!number || rows < 0)) {
                error = QStringLiteral("Die Option --max-rows erwartet eine Zahl ab 0, nicht '%1'.").arg(text);
                ok = false;
            }
            if (ok)
                maxRows = rows;
        } else if (argument == QLatin1String("--command")) {
            QString text;
            ok = value(text);
            // command is an optional, so a second -c is caught even when the first one carried an
            // empty text.
            if (ok && command) {
                error = QStringLiteral("Die Option --command kann nur einmal angegeben werden.");
                return false;
            }
            command = text;
        } else if (argument == QLatin1String("--check")) {
            ok = flag(checkOnly);
        } else if (argument == QLatin1String("--quiet")) {
            ok = flag(quiet);
        } else if (argument == QLatin1String("--yes")) {
            ok = flag(yes);
        } else if (argument == QLatin1String("--help")) {
            help = true;
        } else if (argument == QLatin1String("--version")) {
            version = true;
        } else if (argument == QLatin1String("-") || !argument.startsWith(QLatin1Char('-'))) {
            if (!script.isEmpty()) {
                error = QStringLiteral("Es kann nur ein Skript angegeben werden ('%1' und '%2').").arg(script, argument);
                return false;
            }
            script = argument;
        } else {
            error = QStringLiteral("Unbekannte Option '%1'.").arg(argument);
            return false;
        }
        if (!ok)
            return false;
        // This runs after the branch so that both "--dsn=" and "--dsn ''" are caught.
        // plugins.last() is valid here because the --plugin branch has just appended. nullText is
        // left out of this check, so an empty NULL text is allowed.
        if ((argument == QLatin1String("--dsn") && dsn.isEmpty())
            || (argument == QLatin1String("--connect") && connect.isEmpty())
            || (argument == QLatin1String("--config-dir") && configDir.isEmpty())
            || (argument == QLatin1String("--plugin") && plugins.last().isEmpty())) {
            error = QStringLiteral("Die Option %1 erwartet einen nicht leeren Wert.").arg(argument);
            return false;
        }
    }
    // Returning here lets "vtlsl --help" succeed without a script and without the later
    // consistency checks.
    if (help || version)
        return true;
    if (!dsn.isEmpty() && !connect.isEmpty()) {
        error = QStringLiteral("Die Optionen --dsn und --connect schließen einander aus.");
        return false;
    }
    // A command line is visible to every user of the machine.
    if (!connect.isEmpty()) {
        // The password test comes before the emptiness test, so a string holding a password key is
        // refused with the password message.
        const CConnectString parsed = CConnectString::Parse(connect);
        for (const CConnectString::Pair& pair : parsed.Pairs()) {
            if (CConnectString::IsPasswordKey(pair.key)) {
                error = QStringLiteral("Das Passwort gehört nicht in --connect, dort sehen es alle Benutzer des "
                                       "Rechners; bitte VTL_PWD verwenden.");
                return false;
            }
        }
        if (parsed.IsEmpty()) {
            error = QStringLiteral("Die Option --connect erwartet eine Verbindungszeichenfolge wie "
                                   "\"DRIVER=SQLite3;DATABASE=/tmp/a.db\".");
            return false;
        }
    }
    // Together with the next check, this requires exactly one of a script argument or --command.
    if (command && !script.isEmpty()) {
        error = QStringLiteral("Es kann nur ein Skript angegeben werden: '%1' oder --command.").arg(script);
        return false;
    }
    if (!command && script.isEmpty()) {
        error = QStringLiteral("Es wurde kein Skript angegeben (Datei, - für die Standardeingabe oder -c TEXT).");
        return false;
    }
    return true;
}

// With --max-rows 0 the result is 0 (all rows). Without it, -o csv yields 0 and text output yields
// scriptLimit, for example 150.
int VtlslOptions::RowLimit(int scriptLimit) const
{
    if (maxRows)
        return *maxRows;
    return IsMachineOutput() ? 0 : scriptLimit;
}

// The option names and the exit codes listed here are not derived from Parse, so they must be
// edited by hand alongside it.
QString VtlslOptions::Usage()
{
    return QStringLiteral(
        "Aufruf: vtlsl [Optionen] (SKRIPT | - | -c TEXT)\n"
        "Führt ein VTL-SL-Skript aus wie \"Ausführen\" in einem Skriptfenster, ohne Bildschirm.\n"
        "\n"
        "  -d, --dsn NAME        Datenquelle des Skriptfensters: ein Name (erst Benutzer-, dann\n"
        "                        System-DSN) oder die Anzeigeform, z. B. \"[System-DSN]: NAME\"\n"
        "  --connect TEXT        statt --dsn eine ODBC-Verbindungszeichenfolge,\n"
        "                        z. B. \"DRIVER=SQLite3;DATABASE=/tmp/a.db\" (ohne Passwort)\n"
        "  --config-dir DIR      Ordner der Konfiguration (vtl.config) statt ~/.config/VTL\n"
        "  --plugin DATEI        zusätzliches Plugin laden (mehrfach möglich)\n"
        "  --check               nur prüfen, nichts ausführen\n"
        "  -c, --command TEXT    TEXT als Skript ausführen (statt SKRIPT)\n"
        "  -o, --output ART      text (Vorgabe): Protokoll und Ergebnistabellen wie im Fenster\n"
        "                        csv, json, jsonl: nur Daten auf der Standardausgabe, jede Zeile\n"
        "                        jeder Ergebnismenge; das Protokoll geht auf die Standardfehlerausgabe\n"
        "                        none: keine Ergebnismengen\n"
        "  --csv-separator Z     Feldtrenner für CSV (Vorgabe ;, \\t für Tabulator)\n"
        "  --no-header           CSV ohne Kopfzeile\n"
        "  --null TEXT           so wird NULL ausgegeben (sonst NULL in der Tabelle, leeres Feld in CSV)\n"
        "  --max-rows N          höchstens N Zeilen je Ergebnismenge, 0 alle; gilt vor GRIDVIEW\n"
        "                        MAXROWS (sonst in text die Option MaxRows, Vorgabe 150)\n"
        "  -q, --quiet           nur Warnungen und Fehler melden\n"
        "  --yes                 Rückfragen mit Ja beantworten (sonst Nein)\n"
        "  -h, --help            diese Hilfe\n"
        "  --version             die Version ausgeben\n"
        "\n"
        "CSV: je Ergebnismenge eine Kopfzeile und alle Zeilen, Ergebnismengen durch eine Leerzeile\n"
        "getrennt; NULL ist ein leeres Feld, ein leerer Text \"\". JSON: je Ergebnismenge ein Array\n"
        "von Objekten (jsonl: ein Objekt je Zeile); Zahlen als Zahlen, DECIMAL/NUMERIC als Text,\n"
        "BIT als true/false, Binärdaten hexadezimal, Datum und Zeit nach ISO 8601, NULL als null.\n"
        "\n"
        "Beispiele:\n"
        "  vtlsl -d Lager -o csv -c 'SELECT * FROM artikel;' > artikel.csv\n"
        "  vtlsl -d Lager -o json -q -c 'SELECT * FROM artikel;' | jq '.[].name'\n"
        "\n"
        "Benutzer und Passwort: VTL_UID und VTL_PWD, sonst die gemerkte Anmeldung.\n"
        "Exit-Status: 0 Erfolg, 1 eine Phase wurde abgebrochen, 2 Aufruffehler.\n");
}
