// Page layout layer: writes a Word file from a page image and its text.
#pragma once

extern "C" {

// text: UTF-8, lines separated by line feeds. Returns docxPath once the file
// stands there complete, null when it could not be written (an existing file
// is then left as it was).
char* fnGetPageInfo(char* imagePath, char* text, char* docxPath);
}
