#include "vtlsl/VtlslOptions.h"

bool VtlslOptions::Parse(const QStringList& arguments, QString& error)
{
    // Accepts "--name value" and "--name=value".
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        QString inlineValue;
        bool hasInlineValue = false;
        if (argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('='))) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            inlineValue = argument.mid(equals + 1);
            argument.truncate(equals);
            hasInlineValue = true;
        }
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
        } else if (argument == QLatin1String("--config-dir")) {
            ok = value(configDir);
        } else if (argument == QLatin1String("--plugin")) {
            QString plugin;
            ok = value(plugin);
            plugins.append(plugin);
        } else if (argument == QLatin1String("--output")) {
            QString kind;
            ok = value(kind);
            if (ok && kind == QLatin1String("text")) {
                output = OutputText;
            } else if (ok && kind == QLatin1String("csv")) {
                output = OutputCsv;
            } else if (ok && kind == QLatin1String("none")) {
                output = OutputNone;
            } else if (ok) {
                error = QStringLiteral("Unbekannte Ausgabeart '%1' (text, csv oder none erwartet).").arg(kind);
                ok = false;
            }
        } else if (argument == QLatin1String("--null")) {
            QString text;
            ok = value(text);
            nullText = text;
        } else if (argument == QLatin1String("--max-rows")) {
            QString text;
            ok = value(text);
            bool number = false;
            const int rows = text.toInt(&number);
            if (ok && (!number || rows < 0)) {
                error = QStringLiteral("Die Option --max-rows erwartet eine Zahl ab 0, nicht '%1'.").arg(text);
                ok = false;
            }
            if (ok)
                maxRows = rows;
        } else if (argument == QLatin1String("--check")) {
            ok = flag(checkOnly);
        } else if (argument == QLatin1String("--yes")) {
            ok = flag(yes);
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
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
        if ((argument == QLatin1String("--dsn") && dsn.isEmpty())
            || (argument == QLatin1String("--config-dir") && configDir.isEmpty())
            || (argument == QLatin1String("--plugin") && plugins.last().isEmpty())) {
            error = QStringLiteral("Die Option %1 erwartet einen nicht leeren Wert.").arg(argument);
            return false;
        }
    }
    if (!help && script.isEmpty()) {
        error = QStringLiteral("Es wurde kein Skript angegeben (Datei oder - für die Standardeingabe).");
        return false;
    }
    return true;
}

QString VtlslOptions::Usage()
{
    return QStringLiteral(
        "Aufruf: vtlsl [Optionen] SKRIPT|-\n"
        "Führt ein VTL-SL-Skript aus wie \"Ausführen\" in einem Skriptfenster, ohne Bildschirm.\n"
        "\n"
        "  --dsn NAME            Datenquelle des Skriptfensters: ein Name (erst Benutzer-, dann\n"
        "                        System-DSN) oder die Anzeigeform, z. B. \"[System-DSN]: NAME\"\n"
        "  --config-dir DIR      Ordner der Konfiguration (vtl.config) statt ~/.config/VTL\n"
        "  --plugin DATEI        zusätzliches Plugin laden (mehrfach möglich)\n"
        "  --check               nur prüfen, nichts ausführen\n"
        "  --output text|csv|none  Ergebnismengen als Tabelle, als CSV oder gar nicht ausgeben;\n"
        "                        in CSV ist NULL ein leeres Feld und ein leerer Text \"\"\n"
        "  --null TEXT           so wird NULL ausgegeben (sonst NULL in der Tabelle)\n"
        "  --max-rows N          höchstens N Zeilen je Ergebnismenge ausgeben, 0 alle\n"
        "                        (sonst die Option MaxRows, Vorgabe 150)\n"
        "  --yes                 Rückfragen mit Ja beantworten (sonst Nein)\n"
        "  --help                diese Hilfe\n"
        "\n"
        "Benutzer und Passwort für --dsn: VTL_UID und VTL_PWD, sonst die gemerkte Anmeldung.\n"
        "Exit-Status: 0 Erfolg, 1 eine Phase wurde abgebrochen, 2 Aufruffehler.\n");
}
