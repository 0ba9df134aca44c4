// What an OcrInit handle holds: its own engine and the last result.
#pragma once

#include <string>

#include "ocrengine.h"

struct ZentropeHandle {
    ocrcore::Engine engine;
    int threads = 1;
    std::string lastResult;
};
