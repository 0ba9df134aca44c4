// The page as the engine is given it: grey, its background levelled (or not),
// its lines of text turned level, enlarged until its print is large enough to
// read, and framed in the shade of its paper.
#pragma once

struct Pix;

namespace ocrcore {

// The page prepared for recognition, keeping the source's resolution scaled
// alike; null when it cannot be made grey. border: pixels of the paper's
// shade added on every side; minLongSide: a page whose longer side is
// shorter is enlarged to it; level: whether its background is levelled;
// smallPrint, when given, tells whether its print was enlarged for its size.
// The caller destroys it.
Pix* pageForEngine(Pix* source, int border, int minLongSide, bool level = true, bool* smallPrint = nullptr);

// An 8-bit grey page with its background levelled to white, keeping its
// resolution; null when it cannot be levelled. A page photographed under
// uneven light falls from white to grey across it, and the engine's one
// threshold for the whole page turns the darker part, print and all, black.
// The caller destroys it.
Pix* levelledPage(Pix* grey);

// The median size in pixels of the marks of print on an 8-bit grey page (for
// text about its x-height); 0 when there are too few marks to tell.
int medianGlyphSize(Pix* grey);

// How much a page of glyphSize print must be enlarged for the engine to read
// it well: 1 for print of that size or larger, or when the size is unknown.
float enlargementForPrint(int glyphSize, int width, int height);

}  // namespace ocrcore
