#pragma once

#include <QColor>
#include <QPalette>

// Colours that were chosen for a light window, made to fit the look in use: unchanged on a light
// look, turned so that they stay readable and calm on a dark one.
namespace LookColours {

// Whether the palette draws light text on a dark ground.
bool IsDark(const QPalette& palette);
// A text colour (keyword, comment, ...) readable on the palette's base.
QColor Foreground(const QColor& light, const QPalette& palette);
// A background colour (a coloured grid row) that the palette's text stays readable on.
QColor Background(const QColor& light, const QPalette& palette);

}
