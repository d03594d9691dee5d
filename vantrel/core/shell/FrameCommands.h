#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where a command of the main window is carried out.
enum class CommandRoute {
    // The frame itself (connect, panes, files, dialogs).
    Frame,
    // An action of the script window in front, found by its object name: first among the widgets
    // that hold the focus inside that window, then its editor, then its visible result grid.
    Window,
    // The edit control with the focus (an action of that name in its widget chain, else its slot
    // of that name), else the editor of the script window in front.
    Edit,
};

// One command of the main window: its menu text, its keys and who does it.
struct FrameCommand
{
    int id;
    QString text;
    // Portable key sequences ("Ctrl+F2").
    QStringList keys;
    CommandRoute route;
    // Window and Edit: the action or slot name that does it.
    QString target;
};

// The command table of the main window and the layout of its five tool bars.
namespace FrameCommands {

const QList<FrameCommand>& All();
// Null for an id that is not in the table.
const FrameCommand* Find(int id);

struct Toolbar
{
    QString objectName;
    QString title;
    // Command ids in order; 0 is a separator.
    QList<int> buttons;
};
// Standard, Ansicht, ODBC, SQL, Text-Editor, in their docking order.
const QList<Toolbar>& Toolbars();

// The text without accelerator marks and without a trailing "...", as lists and tips show it.
QString PlainText(const QString& text);

}
