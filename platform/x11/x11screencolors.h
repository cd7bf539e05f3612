#pragma once

#include <QVariantList>

namespace X11ScreenColors {

// The colour names ("#rrggbb") of the (2 * radius + 1)² screen pixels around a global point in
// logical coordinates, row by row from the top-left; positions off the screen read "#000000". Empty
// for a negative radius or when the screen cannot be read.
QVariantList sample(int x, int y, int radius);

}
