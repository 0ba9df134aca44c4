// The annotation palette (15 colours by index) and the five skin colours.
// Index 0 is "no colour": "TRANSPARENT" as a name (QColor reads it as fully
// transparent), "#000000" in the reverse lookup (what a transparent QColor's
// name() gives) and an invalid QColor as a pen colour. Opaque black is not a
// palette colour, so "#000000" always means index 0. The indices are stored
// in settings and passed between dialogs, so they never change.
#pragma once

#include <QString>

inline constexpr int kPaletteSize = 15;
inline constexpr int kSkinCount = 5;

// Colour names by palette index, as the palette operations produce them.
extern const char* const YansePalette[kPaletteSize];

// Skin colours by "root/skin" index, six hexadecimal digits without '#':
// callers put them behind the '#' of a style sheet template's "%1".
extern const char* const SkinColours[kSkinCount];

// Pen width in pixels of a width choice 1 to 5; any other choice gives the
// default width.
int penWidthPixels(int index);

// How far above the box's bottom edge the text baseline sits, by font size
// band; 5 less when the annotation is not underlined.
int textBaselineOffset(int fontSize, bool underline);
