// Where the recognition layers find their files: model files beside the
// program first, then in the working folder; Tesseract's language data in
// TESSDATA_PREFIX or the system's tessdata folder.
#pragma once

#include <string>

namespace ocrcore {

// The folder of the running program, without a trailing '/'.
std::string programDir();

// A relative model path resolved against the program folder, then the
// working folder; the first that names an existing file, else an empty text.
// Absolute paths are kept as they are when the file exists.
std::string resolveModelPath(const std::string& path);

// The tessdata folder in use: TESSDATA_PREFIX when set, else the system's.
std::string tessdataDir();

// Whether "<lang>.traineddata" is present in the tessdata folder.
bool languageAvailable(const std::string& lang);

}  // namespace ocrcore
