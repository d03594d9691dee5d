#pragma once

#include <QList>
#include <QPalette>
#include <QString>

// The selectable visual looks of the program, by command id. A look is a widget style plus a
// palette, applied to the whole application so dialogs follow the main window.
class CApplicationLook
{
public:
    static constexpr int First = 205;
    static constexpr int Last = 219;
    static constexpr int Default = 209;

    // Any id of the range, also the four that stand for the current Office 2007 style.
    static bool IsValid(int id) { return id >= First && id <= Last; }
    // An unknown id becomes the default look.
    static int Normalize(int id) { return IsValid(id) ? id : Default; }
    // The ids offered in the menu, in menu order.
    static QList<int> MenuCommands();
    // The menu entry that carries the radio mark for a look.
    static int MenuCommand(int id);
    static QString MenuText(int id);
    // Lower-case name of the widget style ("fusion", "windows").
    static QString StyleName(int id);
    static QPalette Palette(int id);
    // Style and palette for the whole application; false when the style cannot be made.
    static bool Apply(int id);
};
