// Where an AVI file's bytes go. The writer only ever writes whole pieces at
// known offsets and finally cuts the file, so a failed write can be retried
// at the same place and a full disk never leaves a half chunk behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct AviPiece {
    const void* data;
    size_t size;
};

class AviOutput {
public:
    virtual ~AviOutput() = default;
    // Writes the pieces back to back from offset; false unless every byte landed.
    virtual bool writeAt(uint64_t offset, const AviPiece* pieces, int count) = 0;
    // Sets the file's length; false on failure.
    virtual bool cut(uint64_t length) = 0;
};

// A file on disk, created when missing and emptied when present; null when
// it cannot be opened.
std::unique_ptr<AviOutput> openAviFileOutput(const char* path);
