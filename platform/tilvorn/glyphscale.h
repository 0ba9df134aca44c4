// Orientation detection reads characters best at a certain size: pages from a
// camera often carry text too small for it, and it then answers confidently
// wrong. The page is scaled so its characters come out near that size.
#pragma once

struct Pix;

namespace tilvorn {

// The median larger side, in pixels, of the dark marks of a grey page, or 0
// when it has too few marks to tell (a blank page, a photograph).
int medianGlyphSize(Pix* grey);

// The factor that brings glyphs of that size to the detector's size, kept
// within [0.5, 4] and so that the scaled page stays below a pixel budget.
float detectionScale(int glyphSize, int width, int height);

// The image file as an 8-bit grey page, its background levelled, scaled for
// detection, or null when the file cannot be read. The caller destroys it.
Pix* readPageForDetection(const char* path);

}  // namespace tilvorn
