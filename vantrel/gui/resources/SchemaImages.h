#pragma once

#include <QIcon>

// The pictures of the schema browser's tree, by image number (0 to 33).
namespace SchemaImages {

constexpr int Count = 34;
QIcon Image(int index);

}
