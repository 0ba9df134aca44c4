// Reading a picture for a comparison tile: a file the user chose or a
// placed snapshot. What is not a picture, or is too large to hold, is
// refused before it replaces anything.
#pragma once

#include <QImage>
#include <QString>

namespace tilepicture {

// Pictures above this many pixels are refused (a 64-megapixel picture
// already takes 256 MB once decoded).
constexpr qint64 kMaxPixels = 64LL * 1000 * 1000;

enum class Refusal { None, NotAPicture, TooLarge, Incomplete };

// The picture in the file, or a null image with the reason in refusal. The
// size is checked from the file's header before the picture is decoded. A
// JPEG cut off or damaged (which the reader would fill with grey) is
// Incomplete.
QImage read(const QString& path, Refusal* refusal);

}  // namespace tilepicture
