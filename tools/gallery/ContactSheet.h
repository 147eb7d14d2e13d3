#pragma once
// A contact sheet: the pictures of one screen class as equal-width
// thumbnails in rows, each captioned with its name, on a grey ground.
#include "tools/gallery/Gallery.h"

#include <string>
#include <vector>

namespace gallery {

// Lays `pictures` out `columns` to a row, each `thumbWidth` pixels wide.
Picture makeContactSheet(const std::vector<Picture>& pictures, int columns, int thumbWidth, const std::string& title);

} // namespace gallery
