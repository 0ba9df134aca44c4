// Text recognition engine used by the OCR export. Results are UTF-8, lines
// separated by line feeds, owned by the engine until the calling thread's
// next call. Safe to call from several threads at once.
#pragma once

extern "C" {

// Starts loading the language data and returns at once: 0, or -1 when no
// data is installed. A recognition that comes first waits for the load.
int fnInitOCR();
// border: pixels in the paper's shade added around the page; minLongSide: a smaller page is
// enlarged to this length; 0 picks the engine's standard (50, 1024). The
// floats and bools are not used.
const char* fnPexoOCREx(const char* imagePath, int border, int minLongSide, float a, float b, float c, float d, bool e,
                        bool f);
// As fnPexoOCREx, keeping the spacing between words for a page layout.
const char* fnPexoOCRField(char* imagePath, int border, int minLongSide, float a, float b, float c, float d, bool e,
                           bool f);
}
