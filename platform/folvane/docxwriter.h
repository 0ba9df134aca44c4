// A Word document of plain paragraphs: one paragraph a line of the text, on
// A4 pages, in a WordprocessingML package that Word, LibreOffice and
// python-docx open.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace folvane {

// The package's parts, in the order they are stored: name and content.
using DocxParts = std::vector<std::pair<std::string, std::string>>;

// The parts of a document holding text (UTF-8, lines split at line feeds; a
// carriage return before one, and one final line feed, make no paragraph).
DocxParts docxParts(const std::string& text);

// The body's paragraphs alone, as word/document.xml holds them.
std::string documentBody(const std::string& text);

// Writes the parts as a zip package at path, replacing any file there only
// once the whole package is written. False, with the reason logged, on failure.
bool writePackage(const std::string& path, const DocxParts& parts);

}  // namespace folvane
