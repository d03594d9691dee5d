#pragma once

#include <QIcon>
#include <QPixmap>

// The program's pictures, drawn at run time so that no image file has to be found.
namespace Artwork {

// A blue cylinder (a database) with a yellow lightning bolt.
QIcon ApplicationIcon();
// The splash picture: the icon on a dark band with the program's name.
QPixmap SplashPicture();
// A transparent 16 x 16 picture for "no messages".
QIcon EmptyIcon();

}
