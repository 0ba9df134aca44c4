// What an OcrInit handle holds. The engine is the program's shared one for
// the current languages; results are kept per calling thread (see
// zentrope_read.cpp), so the handle itself never changes after OcrInit.
#pragma once

struct ZentropeHandle {
    int threads = 1;
};

// Whether p is a handle OcrInit returned.
bool isZentropeHandle(const void* p);
