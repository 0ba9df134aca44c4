// What the bar builders share: icons at a size, and style sheet templates
// filled with the skin colour.
#pragma once

#include <QString>

class QAbstractButton;

namespace barstyle {

// The picture as the button's icon, shown size x size (or width x height).
void setIcon(QAbstractButton* button, const char* picture, int size);
void setIcon(QAbstractButton* button, const char* picture, int width, int height);

// The template with the skin colour, six hexadecimal digits, in every "%1".
QString skinned(const char* styleTemplate);

}  // namespace barstyle
