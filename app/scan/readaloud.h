// The read-aloud recognition of the live picture, run on a pool thread: the
// copied frame is straightened, saved as the job's own JPEG and read by the
// recognition engine. A free function over copied inputs, testable without a
// window.
#pragma once

#include <QImage>
#include <QString>

// The recognised text of the frame; empty when there is no frame, nothing is
// recognised or the engine fails (ocrHandle from OcrInit, may be null).
QString readAloudRecognise(const QImage& frame, void* ocrHandle);

// The text of an engine's result buffer: UTF-8 up to the first NUL, never
// beyond size bytes.
QString textOfResultBuffer(const char* buffer, int size);
