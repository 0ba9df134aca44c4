// Reading the text of an image file with an engine: the page is prepared as
// ocrpage.h says, then recognised with automatic page segmentation. The text
// is UTF-8 with lines in reading order, separated by line feeds; a blank line
// stands between text blocks.
#pragma once

#include <string>

struct Pix;

namespace ocrcore {

class Engine;

struct RecognizeOptions {
    int border = 0;            // pixels of the paper's shade added on every side
    int minLongSide = 0;       // a page whose longer side is shorter is enlarged to it
    bool keepSpacing = false;  // runs of spaces between words kept (page layout)
};

// False when the file cannot be read or the engine cannot be loaded; text is
// then empty.
bool recognizeFile(Engine& engine, const std::string& path, const RecognizeOptions& options, std::string& text);

// Tesseract separates Chinese characters by spaces; written Chinese has none.
// Drops spaces between two CJK characters (ideographs, kana, CJK and
// full-width punctuation), and trailing spaces of every line.
std::string tidyRecognisedText(const std::string& utf8);

}  // namespace ocrcore
