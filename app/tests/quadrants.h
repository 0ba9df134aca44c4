// Test helper: a picture of four coloured quadrants (red top left, green top
// right, blue bottom left, yellow bottom right) for the demo camera to show,
// so that every turn and mirror of the live picture can be seen.
#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

#include <array>

enum Quadrant { TopLeft, TopRight, BottomLeft, BottomRight };

inline QImage quadrantPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QColor(255, 0, 0));
    painter.fillRect(w, 0, size.width() - w, h, QColor(0, 255, 0));
    painter.fillRect(0, h, w, size.height() - h, QColor(0, 0, 255));
    painter.fillRect(w, h, size.width() - w, size.height() - h, QColor(255, 255, 0));
    return image;
}

// The quadrant whose colour a pixel has (red, green, blue, yellow in that
// order, as drawn upright), or -1 for anything else.
inline int quadrantColourOf(QRgb c)
{
    const bool r = qRed(c) > 200, g = qGreen(c) > 200, b = qBlue(c) > 200;
    const bool r0 = qRed(c) < 60, g0 = qGreen(c) < 60, b0 = qBlue(c) < 60;
    if (r && g0 && b0)
        return TopLeft;
    if (r0 && g && b0)
        return TopRight;
    if (r0 && g0 && b)
        return BottomLeft;
    if (r && g && b0)
        return BottomRight;
    return -1;
}

// The quadrants seen at the middle of each quarter of a picture:
// {top left, top right, bottom left, bottom right}.
using Quarters = std::array<int, 4>;
inline const Quarters kUpright{TopLeft, TopRight, BottomLeft, BottomRight};

// What an image shows at the middle of each of its quarters, as upright
// quadrant numbers: {top left, top right, bottom left, bottom right}.
inline Quarters quartersOf(const QImage& image)
{
    const int x0 = image.width() / 4, x1 = image.width() * 3 / 4;
    const int y0 = image.height() / 4, y1 = image.height() * 3 / 4;
    return {quadrantColourOf(image.pixel(x0, y0)), quadrantColourOf(image.pixel(x1, y0)),
            quadrantColourOf(image.pixel(x0, y1)), quadrantColourOf(image.pixel(x1, y1))};
}
