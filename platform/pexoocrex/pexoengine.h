// The layer's one engine, loaded by fnInitOCR and used by the recognition calls.
#pragma once

#include "ocrengine.h"

ocrcore::Engine& pexoEngine();
