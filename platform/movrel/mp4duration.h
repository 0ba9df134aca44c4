// The duration an MP4 file's header states. A fragmented file's header is
// written before the first picture, with a duration of 0; once the file is
// complete, its length is put into the header's fields in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace movrel {

// Sets the movie's (mvhd), each track's (tkhd) and each track's media
// (mdhd) duration to durationUs, each in its own time scale, by rewriting
// those fields where they lie. False when the file has no header to mend
// or cannot be written; the file then stays as it was.
bool writeHeaderDuration(const std::string& path, int64_t durationUs);

// The same on the bytes of a "moov" box (its header included); false when
// they hold no movie header.
bool setMovieDuration(std::vector<uint8_t>& moov, int64_t durationUs);

}  // namespace movrel
