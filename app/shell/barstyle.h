// What the bar builders share: icons at a size, and style sheet templates
// filled with the skin colour.
#pragma once

#include <QString>

class QAbstractButton;
class QIcon;

namespace barstyle {

// The picture as an icon whose disabled form is the picture faded, so a
// control that does nothing says so on any bar colour.
QIcon iconFadedWhenDisabled(const QString& picture);

// The picture as the button's icon (faded while disabled), shown size x size (or width x height).
void setIcon(QAbstractButton* button, const char* picture, int size);
void setIcon(QAbstractButton* button, const char* picture, int width, int height);

// The template with the skin colour, six hexadecimal digits, in every "%1".
QString skinned(const char* styleTemplate);

}  // namespace barstyle
