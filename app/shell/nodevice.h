// The "No Device Connected." notice: a title and a line of content centred
// in an area, shown on both pages while no camera is plugged in.
#pragma once

#include <QRect>
#include <QString>

class QLabel;

namespace nodevice {

struct Placement {
    QRect title;
    QRect content;
};

// Title above content with a 32-pixel gap, the pair centred vertically in
// an area of width x height, each as wide as the area.
Placement place(int titleHeight, int contentHeight, int width, int height);

// Styles, fills, sizes and places the two labels across an area of width x
// height (in their parent's coordinates) and shows them. With wrap, a
// content line wider than the area wraps its words.
void show(QLabel* title, QLabel* content, const QString& titleText, const QString& contentText, int width, int height,
          bool wrap);

}  // namespace nodevice
