// Page layout layer: writes a Word file from a page image and its text.
#pragma once

extern "C" {

// Returns null when the file could not be written.
char* fnGetPageInfo(char* imagePath, char* text, char* docxPath);

}
