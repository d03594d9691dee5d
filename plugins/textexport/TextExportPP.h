#pragma once

#include <QString>
#include <QStringList>

class CZRecordsetReader;

// The settings of the text export: the plug-in object keeps one set as the defaults, every
// observer a copy for its window. The settings page widget edits one of these.
class CTextExportPP
{
public:
    // In the order of the page's choice list.
    enum class Encoding : int { Latin1 = 0, Utf8 = 1 };

    static QString DefaultFileName() { return QStringLiteral("$(.WorkingDir)/Export.csv"); }
    static QStringList EncodingNames() { return {QStringLiteral("ISO 8859-1"), QStringLiteral("UTF-8")}; }

    bool enabled = false;
    QString fileName = DefaultFileName();   // macros are expanded when the file is opened
    int separatorKind = 1;                  // 0: tab, 1: separatorText
    QString separatorText = QStringLiteral(";");
    bool rowNumbers = false;
    bool colNames = true;
    // Values holding the separator, a quote or a line break in double quotes (RFC 4180).
    bool quote = false;
    // ISO 8859-1 stays the default: files and their readers from before keep working.
    Encoding encoding = Encoding::Latin1;
    QString lineEnd = QStringLiteral("\n");
    CZRecordsetReader* reader = nullptr;    // the reader whose settings sheet shows the page

    QString Separator() const { return separatorKind == 1 ? separatorText : QStringLiteral("\t"); }
};
