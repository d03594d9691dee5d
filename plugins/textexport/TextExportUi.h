#pragma once

#include "TextExportPP.h"

#include <QPointer>

class CZPropertyPage;

// The plug-in's dialogs live in a module of their own, VTLPTextExportUi.so beside it, which links
// the widget libraries; the export itself needs Qt Core only, so vtlsl loads no widget library
// with the plug-in. The plug-in loads that module only inside the desktop.
struct TextExportUi
{
    // A new page on these settings; `guard` follows it, since the sheet that shows it deletes it.
    CZPropertyPage* (*newPage)(CTextExportPP& settings, QPointer<QObject>& guard);
    // A modal sheet with the page: 1 (OK, settings taken) or 2 (Cancel).
    int (*settings)(const QString& title, CTextExportPP& settings);
    int (*about)();
};

// The dialogs module's one entry point.
#define VTL_TEXTEXPORT_UI_ENTRY "VTLPTextExportUi"
using TextExportUiEntry = const TextExportUi* (*)();

namespace TextExportDialogs {

// A new page on these settings, or null without a desktop (no widget application) or its module.
CZPropertyPage* NewPage(CTextExportPP& settings, QPointer<QObject>& guard);
// A modal sheet with the page; 1 (OK, settings taken) or 2 (Cancel). Without a desktop it says
// the dialog is not available and answers 2.
int Settings(const QString& title, CTextExportPP& settings);
int About();

}
