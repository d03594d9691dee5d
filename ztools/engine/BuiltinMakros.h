#pragma once

#include <QString>

// The macros every program of the product declares at start: date and time, .ConnectString,
// .Homepage, .LastError and the two of the help. They live beside the macro table, so that a
// program without widgets (vtlsl) declares the same ones as the desktop's application base.
namespace BuiltinMakros {

QString HelpId();
QString HelpUrl();
QString DefaultHomepage();

// How many were new (of 12).
int Declare(const QString& homepage);
// All but date and time; how many were removed (of 5).
int Delete();

}
