/*
 * Describes the options dialog's pages as data and converts between an item's value and the text
 * shown or typed for it. Each COptionItem gets get and set closures bound to a member of the
 * COptionsManager or, for folders, to a macro. The result of OptionPages therefore only stays
 * usable while that manager lives. OptionValues::Text turns a QVariant into display text for the
 * item's kind. Parse checks typed text and turns it back into the QVariant that set expects, or
 * fills a German error message. Colours travel as an unsigned number with red in the low byte in
 * both directions.
 */
#include "settings/OptionPages.h"

#include "engine/Makros.h"
#include "settings/OptionsManager.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Labels and descriptions contain umlauts, so the literals are decoded as UTF-8.
QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Fills only the fields common to all kinds; the builders below add get, set and the kind's
// extras.
COptionItem Item(int id, const char* label, const char* description, COptionItem::Kind kind)
{
    COptionItem item;
    item.id = id;
    item.label = Utf8(label);
    item.description = Utf8(description);
    item.kind = kind;
    return item;
}

COptionItem FlagItem(int id, const char* label, const char* description, bool& member)
{
    COptionItem item = Item(id, label, description, COptionItem::Flag);
    // The member is captured by reference, so the item must not outlive the options group it
    // points into.
    item.get = [&member] { return QVariant(member); };
    item.set = [&member](const QVariant& value) { member = value.toBool(); };
    return item;
}

COptionItem NumberItem(int id, const char* label, const char* description, int& member, int low, int high)
{
    COptionItem item = Item(id, label, description, COptionItem::Number);
    // The bounds are kept for Parse's range check; set itself stores whatever int it is given.
    item.low = low;
    item.high = high;
    item.get = [&member] { return QVariant(member); };
    item.set = [&member](const QVariant& value) { member = value.toInt(); };
    return item;
}

COptionItem ChoiceItem(int id, const char* label, const char* description, int& member, const char* choices)
{
    COptionItem item = Item(id, label, description, COptionItem::Choice);
    // The position in the list is the stored int, so "Nachfragen;Nicht nachfragen (sofort
    // beenden)" maps to 0 and 1.
    item.choices = Utf8(choices).split(QLatin1Char(';'));
    item.get = [&member] { return QVariant(member); };
    item.set = [&member](const QVariant& value) { member = value.toInt(); };
    return item;
}

COptionItem ColourItem(int id, const char* label, const char* description, unsigned long& member)
{
    COptionItem item = Item(id, label, description, COptionItem::Colour);
    // The unsigned long is narrowed to uint for the QVariant, and set widens it back.
    item.get = [&member] { return QVariant(uint(member)); };
    item.set = [&member](const QVariant& value) { member = value.toUInt(); };
    return item;
}

COptionItem FontItem(int id, const char* label, const char* description, CFontDescription& member)
{
    COptionItem item = Item(id, label, description, COptionItem::Font);
    item.get = [&member] { return QVariant(member.ToString()); };
    // A malformed string leaves the font unchanged, because FromString rejects it before assigning
    // anything.
    item.set = [&member](const QVariant& value) { member.FromString(value.toString()); };
    return item;
}

// A directory shown and set through its macro; `key`, when given, is the option that keeps it.
COptionItem FolderItem(int id, const char* label, const char* makro, QString* key)
{
    // The macro name also builds the description: ".WorkingDir" gives "Makrovariable:
    // $(.WorkingDir).".
    const QString name = QString::fromLatin1(makro);
    const QString description = QStringLiteral("Makrovariable: $(%1).").arg(name);
    // The description is set afterwards because it is already a QString and Item takes UTF-8
    // bytes.
    COptionItem item = Item(id, label, "", COptionItem::Folder);
    item.description = description;
    item.get = [name] {
        QString value;
        // Get reads the macro's current value, not the option member.
        LE::MAKROS::GetMakroValue(name, value);
        return QVariant(value);
    };
    item.set = [name, key](const QVariant& value) {
        // When SetMakroValue returns false, the macro is declared with the value instead.
        if (!LE::MAKROS::SetMakroValue(name, value.toString()))
            LE::MAKROS::DeclareMakro(name, value.toString());
        // The configuration directory passes no key, so only its macro changes and nothing is
        // stored in the options.
        if (key)
            *key = value.toString();
    };
    return item;
}

}

QList<COptionPage> OptionPages(COptionsManager& m)
{
    // The items bind to these references, so the pages point into the manager passed in.
    COptionsGeneral& general = m.m_general;
    COptionsLogInOut& login = m.m_logInOut;
    COptionsEditor& editor = m.m_editor;
    COptionsSQL& sql = m.m_sql;
    COptionsGrid& grid = m.m_grid;
    COptionsConsole& console = m.m_console;
    // Item ids are distinct within a page but repeat across pages.
    return {
        {QStringLiteral(" Allgemein "),
         &general,
         {{QStringLiteral("Verzeichnisse"),
           {FolderItem(1000, "Konfigurationsverzeichnis", ".ConfigDir", nullptr),
            FolderItem(1001, "Arbeitsverzeichnis", ".WorkingDir", &general.m_workingDir),
            FolderItem(1002, "Medienverzeichnis", ".MediaDir", &general.m_mediaDir),
            FolderItem(1003, "Pluginverzeichnis", ".PluginDir", &general.m_pluginDir)}}}},
        {QStringLiteral(" Anmelden und Abmelden "),
         &login,
         {{QStringLiteral("Anmelden (ODBC Login)"),
           {FlagItem(1000, "Cursor-Bibliothek verwenden",
                     "Geben Sie an, ob die ODBC Cursor-Bibliothek geladen werden soll.", login.m_loadCursorLib),
            ChoiceItem(1001, "Anmelden", "Geben Sie an, wie Sie sich mit einer Datenquelle verbinden möchten.",
                       login.m_openDB,
                       "Standard;Mit ODBC-Dialog (forceOdbcDialog);Ohne ODBC-Dialog (noOdbcDialog)"),
            NumberItem(1002, "Login-Timeout",
                       "The number of seconds to allow before a connection attempt times out.",
                       login.m_loginTimeout, 0, 60)}},
          {QStringLiteral("Abmelden (ODBC Logout)"),
           {ChoiceItem(1010, "Dokumente schließen", "", login.m_saveDocuments,
                       "Nachfragen (falls noch nicht gespeichert);Nicht nachfragen (automatisch speichern);"
                       "Nicht nachfragen (automatisch verwerfen)"),
            ChoiceItem(1011, "Verbindungen beenden", "", login.m_quitConnections,
                       "Nachfragen;Nicht nachfragen (sofort beenden)")}}}},
        {QStringLiteral(" Text-Editor "),
         &editor,
         {{QStringLiteral("Allgemeine Einstellungen"),
           {FontItem(999, "Schriftart", "Schriftart im Editor", editor.m_font),
            FlagItem(1000, "Zeilennummern anzeigen", "Zeilennummern anzeigen.", editor.m_lineNumbers),
            FlagItem(1001, "Code-Vervollständigung", "Code-Vervollständigung aktivieren.", editor.m_codeCompletion)}},
          {QStringLiteral("Syntax-Hervorhebung"),
           {FlagItem(1002, "Syntax-Hervorhebung", "Syntax-Hervorhebung aktivieren.", editor.m_syntaxHighlighting)}}}},
        {QStringLiteral(" Code-Generierung (SQL und VTL-SL) "),
         &sql,
         {{QStringLiteral("SQL / ODBC"),
           {FlagItem(1000, "Anführungszeichen (Quotes)",
                     "Spalten- und Tabellennamen automatisch mit Anführungszeichen (Quotes) versehen.", sql.m_quotes)}},
          {QStringLiteral("VTL Scripting Language (VTL-SL)"),
           {FlagItem(1001, "Kommentare hinzufügen", "Bei der Skript-Erzeugung Anweisungen mit Kommentaren ergänzen.",
                     sql.m_addComments),
            FlagItem(1002, "Header hinzufügen",
                     "Bei der Skript-Erzeugung wird ein allgemeiner Informationsblock (Username, Zeit/Datum) als "
                     "Kommentar vorangestellt.",
                     sql.m_addHeader),
            FlagItem(1003, "CONNECT hinzufügen", "Bei der Skript-Erzeugung die CONNECT-Anweisung hinzufügen.",
                     sql.m_addConnectCmd),
            FlagItem(1004, "DISCONNECT hinzufügen", "Bei der Skript-Erzeugung die DISCONNECT-Anweisung hinzufügen.",
                     sql.m_addDisconnectCmd),
            FlagItem(1005, "GRIDVIEW hinzufügen",
                     "Bei der Skript-Erzeugung automatisch Parameter zur tabellarischen Anzeige (GRIDVIEW) "
                     "hinzufügen. Die Parameter werden mit Default-Werten belegt.",
                     sql.m_addGridViewCmd)}}}},
        {QStringLiteral(" Darstellung von Tabellen (Grids) "),
         &grid,
         {{QStringLiteral("Eigenschaften"),
           {FlagItem(1004, "Automatisch einblenden", "Blendet die Tabellenansicht (Grid) automatisch ein.",
                     grid.m_autoShow),
            ChoiceItem(1003, "Automatische Spaltenbreite", "Automatische Spaltenbreite.", grid.m_autoSize,
                       "Standard;An der Breite der Überschrift orientieren;An der Breite der Daten orientieren;"
                       "An Überschrift und Daten orientieren"),
            NumberItem(1005, "Maximale Anzahl darzustellender Zeilen",
                       "Die Anzahl der anzuzeigenden Zeilen kann automatisch begrenzt werden. Geben Sie 0 ein, um "
                       "diese Option nicht zu nutzen.",
                       grid.m_maxRows, 0, 2147483647)}},
          {QStringLiteral("Farbgebung"),
           {FlagItem(999, "Farben aktivieren", "Aktiviert/Deaktiviert die Farbgebung in der Tabellenansicht.",
                     grid.m_enableColors),
            ColourItem(1000, "Farbe Zeile 1", "Hintergrundfarbe für alle ungeradzahligen Zeilen.", grid.m_colorBkg1),
            ColourItem(1001, "Farbe Zeile 2", "Hintergrundfarbe für alle geradzahligen Zeilen.", grid.m_colorBkg2),
            ColourItem(1002, "Farbe NULL-Werte", "Hintergrundfarbe für alle Zellen mit NULL-Werten.",
                       grid.m_colorNull)}}}},
        {QStringLiteral(" Ausgabe-Fenster "),
         &console,
         {{QStringLiteral("Lokale Ausgabe"),
           {FlagItem(1000, "Automatisch einblenden",
                     "Blendet die lokale Ausgabe automatisch ein, falls neue Meldungen vorliegen.",
                     console.m_autoShowLocal)}},
          {QStringLiteral("Globale Ausgabe"),
           {FlagItem(1010, "Automatisch einblenden",
                     "Blendet die globale Ausgabe automatisch ein, falls neue Meldungen vorliegen.",
                     console.m_autoShowGlobal),
            FlagItem(1011, "Fehlermeldungen zusätzlich im Dialog anzeigen",
                     "Blendet Fehlermeldungen in einem Dialog automatisch ein.", console.m_autoShowMessageBox)}}}},
        {QStringLiteral(" Schema-Browser "),
         &m.m_schemaBrowser,
         {{QStringLiteral("Allgemeine Einstellungen"),
           {FlagItem(1000, "Spalten-Auswahl-Dialog verwenden",
                     "Wenn Sie hier nein angeben, werden die Skripte aus dem Kontextmenü direkt (mit allen Spalten "
                     "und in der gegebenen Spaltenreihenfolge) erzeugt. Geben Sie 'ja' an, wenn Sie selbst "
                     "entscheiden möchten, welche Spalten verwendet werden sollen.",
                     m.m_schemaBrowser.m_showSelectColDlg)}}}},
    };
}

namespace OptionValues {

QString Yes()
{
    // Text and Parse share these two words, so a flag shown as "Ja" or "Nein" parses back to the
    // same value.
    return QStringLiteral("Ja");
}

QString No()
{
    return QStringLiteral("Nein");
}

unsigned Rgb(int red, int green, int blue)
{
    // Packs red into the low byte, with each part masked to 0–255: Rgb(200, 100, 50) gives 200 +
    // 100·256 + 50·65536 = 3302600.
    return unsigned(red & 0xFF) | unsigned(green & 0xFF) << 8 | unsigned(blue & 0xFF) << 16;
}

QString Text(const COptionItem& item, const QVariant& value)
{
    switch (item.kind) {
    case COptionItem::Flag:
        return value.toBool() ? Yes() : No();
    case COptionItem::Number:
        return QString::number(value.toInt());
    case COptionItem::Choice:
        // An index outside the list gives an empty string through QList::value.
        return item.choices.value(value.toInt());
    case COptionItem::Colour: {
        const uint rgb = value.toUInt();
        // Unpacks in the order Rgb packs, so 3302600 shows as "RGB(200, 100, 50)".
        return QStringLiteral("RGB(%1, %2, %3)").arg(rgb & 0xFF).arg((rgb >> 8) & 0xFF).arg((rgb >> 16) & 0xFF);
    }
    case COptionItem::Font: {
        CFontDescription font;
        // Text that is not a valid font description is shown as it stands.
        if (!font.FromString(value.toString()))
            return value.toString();
        // The height is shown without its sign, so the default -13 reads "Consolas, 13 Pixel"; a
        // weight of 600 or more adds ", fett".
        QString text = QStringLiteral("%1, %2 Pixel").arg(font.faceName).arg(qAbs(font.height));
        if (font.weight >= 600)
            text += QStringLiteral(", fett");
        if (font.italic)
            text += QStringLiteral(", kursiv");
        return text;
    }
    case COptionItem::Folder:
        return value.toString();
    }
    return QString();
}

bool Parse(const COptionItem& item, const QString& text, QVariant& value, QString& error)
{
    // Flag, Number, Colour and Folder use the trimmed text; Choice and Font use the text as given.
    const QString trimmed = text.trimmed();
    switch (item.kind) {
    case COptionItem::Flag:
        if (trimmed.compare(Yes(), Qt::CaseInsensitive) == 0 || trimmed.compare(No(), Qt::CaseInsensitive) == 0) {
            // The comparison ignores case, so "ja" and "JA" both give true.
            value = trimmed.compare(Yes(), Qt::CaseInsensitive) == 0;
            return true;
        }
        error = QStringLiteral("Bitte wählen Sie \"Ja\" oder \"Nein\".");
        return false;
    case COptionItem::Number: {
        // Digits only: "1e3", "0x10" or "12 Sekunden" are no numbers here.
        bool ok = QRegularExpression(QStringLiteral("^[+-]?[0-9]{1,12}$")).match(trimmed).hasMatch();
        const long long number = ok ? trimmed.toLongLong(&ok) : 0;
        if (!ok || number < item.low || number > item.high) {
            error = QStringLiteral("Bitte geben Sie für \"%1\" eine ganze Zahl zwischen %2 und %3 ein.")
                        .arg(item.label)
                        .arg(item.low)
                        .arg(item.high);
            return false;
        }
        // The cast cannot lose digits because the number already lies between the int bounds.
        value = int(number);
        return true;
    }
    case COptionItem::Choice: {
        // Without trimming, the text must match an entry exactly, case and spaces included.
        const qsizetype index = item.choices.indexOf(text);
        if (index < 0) {
            error = QStringLiteral("Bitte wählen Sie einen der Einträge für \"%1\".").arg(item.label);
            return false;
        }
        value = int(index);
        return true;
    }
    case COptionItem::Colour: {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^RGB\\((\\d{1,3}), *(\\d{1,3}), *(\\d{1,3})\\)$")).match(trimmed);
        // Three digits still allow values up to 999, so each part is checked against 255:
        // "RGB(300, 0, 0)" fails.
        if (!match.hasMatch() || match.captured(1).toInt() > 255 || match.captured(2).toInt() > 255
            || match.captured(3).toInt() > 255) {
            error = QStringLiteral("Bitte geben Sie die Farbe als RGB(rot, grün, blau) mit Werten von 0 bis 255 an.");
            return false;
        }
        // Stores the packed number, so "RGB(200, 100, 50)" becomes 3302600.
        value = Rgb(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        return true;
    }
    case COptionItem::Font: {
        CFontDescription font;
        // A face name over 31 characters, or one containing ";", changes the field count or length
        // and is refused.
        if (!font.FromString(text)) {
            error = QStringLiteral("Diese Schriftart kann nicht gespeichert werden (Name mit höchstens %1 Zeichen, ohne \";\").")
                        .arg(CFontDescription::kMaxFaceName);
            return false;
        }
        // The stored value is rebuilt through ToString, so numbers come back in their plain form.
        value = font.ToString();
        return true;
    }
    case COptionItem::Folder:
        if (trimmed.isEmpty()) {
            error = QStringLiteral("Bitte geben Sie ein Verzeichnis an.");
            return false;
        }
        // The path must name an existing directory, not merely a possible one.
        if (!QFileInfo(trimmed).isDir()) {
            error = QStringLiteral("Das Verzeichnis '%1' existiert nicht.").arg(trimmed);
            return false;
        }
        // cleanPath drops "." parts, resolves ".." and removes a trailing separator:
        // "C:/data/./x/" becomes "C:/data/x".
        value = QDir::cleanPath(trimmed);
        return true;
    }
    return false;
}

}
