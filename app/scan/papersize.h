// The paper a scanned page prints on. A page cut out along its outline is a
// sheet of paper: its proportions name the standard sheet it most likely is.
// A picture without an outline is the camera's view of the desk, printed at
// the scale of an A4 sheet across the camera's whole field.
#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>

namespace papersize {

// The sheet in millimetres, turned like the page (landscape when wider than
// tall): the standard sheet whose proportions lie within 3 % of the page's
// (A4, Letter, Legal, Tabloid; A4 for every A and B size, which share its
// proportions), else the page's own proportions on a short side of 210 mm.
// Empty for an empty page.
QSizeF sheetFor(QSize page);

// The picture's size in millimetres when the camera's whole field (field
// pixels) spans an A4 sheet on its longer side: 297 mm. Empty when either
// size is empty.
QSizeF fieldShareFor(QSize picture, QSize field);

// The page with the resolution at which it prints at millimetres (horizontal
// and vertical apart, so a sheet a little off the standard's proportions
// still fills it); unchanged for an empty size.
QImage printedAt(QImage page, QSizeF millimetres);

}  // namespace papersize
