#pragma once

#include <QString>

class CZRecordsetReader;

// The settings of the text export: the plug-in object keeps one set as the defaults, every
// observer a copy for its window. The settings page widget edits one of these.
class CTextExportPP
{
public:
    static QString DefaultFileName() { return QStringLiteral("$(.WorkingDir)/Export.csv"); }

    bool enabled = false;
    QString fileName = DefaultFileName();   // macros are expanded when the file is opened
    int separatorKind = 1;                  // 0: tab, 1: separatorText
    QString separatorText = QStringLiteral(";");
    bool rowNumbers = false;
    bool colNames = true;
    QString lineEnd = QStringLiteral("\n");
    CZRecordsetReader* reader = nullptr;    // the reader whose settings sheet shows the page

    QString Separator() const { return separatorKind == 1 ? separatorText : QStringLiteral("\t"); }
};
