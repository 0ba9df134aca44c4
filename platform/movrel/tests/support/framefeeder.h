// Synthetic camera frames: upright BGR of one colour with a moving bright
// bar, delivered at the camera's pace.
#pragma once

#include <QByteArray>
#include <QColor>

#include <functional>

struct SyntheticFrame {
    QByteArray bgr;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
};

// padding adds bytes at the end of every row, as a QImage row would have.
SyntheticFrame makeFrame(int width, int height, const QColor& colour, int index, int padding = 0);

// Calls deliver for count frames, one every intervalMs; returns the seconds spent.
double feedFrames(int count, int intervalMs, const std::function<void(int index)>& deliver);
