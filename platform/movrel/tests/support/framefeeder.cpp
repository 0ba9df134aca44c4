/*
 * Paints test pictures in memory, a flat colour with a white bar eight pixels wide whose place
 * depends only on the index and the width.
 */
#include "framefeeder.h"

SyntheticFrame makeFrame(int width, int height, const QColor& colour, int index, int padding)
{
    SyntheticFrame f;
    f.width = width;
    f.height = height;
    f.bytesPerLine = width * 3 + padding;
    f.bgr = QByteArray(f.bytesPerLine * height, '\0');
    // Seven pixels further per index, wrapping before the right edge: at width 64, index 9 gives
    // 63 % 56 = 7.
    const int barX = (index * 7) % (width > 8 ? width - 8 : 1);
    for (int y = 0; y < height; ++y) {
        uchar* row = reinterpret_cast<uchar*>(f.bgr.data()) + y * f.bytesPerLine;
        for (int x = 0; x < width; ++x) {
            const bool bar = x >= barX && x < barX + 8;
            row[x * 3 + 0] = bar ? 255 : uchar(colour.blue());
            row[x * 3 + 1] = bar ? 255 : uchar(colour.green());
            row[x * 3 + 2] = bar ? 255 : uchar(colour.red());
        }
    }
    return f;
}
