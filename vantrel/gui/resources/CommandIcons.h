#pragma once

#include <QIcon>

// The pictures of the main window's tool bar buttons, drawn at run time, with light outlines for
// a dark look. A null icon for a command without a picture.
namespace CommandIcons {

QIcon ForCommand(int command, bool dark = false);

}
