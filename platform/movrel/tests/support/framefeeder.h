// Synthetic camera frames: upright BGR of one colour with a moving bright bar.
#pragma once

#include <QByteArray>
#include <QColor>

struct SyntheticFrame {
    QByteArray bgr;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
};

// padding adds bytes at the end of every row, as a QImage row would have.
SyntheticFrame makeFrame(int width, int height, const QColor& colour, int index, int padding = 0);
