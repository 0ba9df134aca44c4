// Text recognition engine used by the OCR export. Results are UTF-8, lines
// separated by line feeds, owned by the engine until the calling thread's next call.
#pragma once

extern "C" {

int fnInitOCR();
const char* fnPexoOCREx(const char* imagePath, int padding, int maxSide, float a, float b, float c,
                        float d, bool autoOrientation, bool joinLines);
const char* fnPexoOCRField(char* imagePath, int padding, int maxSide, float a, float b, float c,
                           float d, bool autoOrientation, bool joinLines);

}
