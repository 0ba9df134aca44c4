#include "mp4duration.h"

#include <fcntl.h>
#include <unistd.h>

namespace movrel {

namespace {

struct Box {
    uint64_t at = 0;    // offset of the box
    uint64_t size = 0;  // the whole box
    uint64_t body = 0;  // offset of its contents
    char type[5] = {0};
};

uint64_t readBig(const uint8_t* p, int size)
{
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | p[i];
    return value;
}

void writeBig(uint8_t* p, int size, uint64_t value)
{
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        p[i] = uint8_t(value & 0xFF);
}

// The size and type of the box whose header starts at p, with `available`
// bytes there; size 0 ("to the end of the file") is left 0.
bool readHeader(const uint8_t* p, uint64_t available, uint64_t at, Box* box)
{
    if (available < 8)
        return false;
    box->at = at;
    box->size = readBig(p, 4);
    box->body = at + 8;
    if (box->size == 1) {
        if (available < 16)
            return false;
        box->size = readBig(p + 8, 8);
        box->body = at + 16;
    }
    for (int i = 0; i < 4; ++i)
        box->type[i] = char(p[4 + i]);
    return box->size == 0 || box->size >= box->body - at;
}

// The box at offset `at` of bytes [0, end); false when it does not fit.
bool boxAt(const uint8_t* bytes, uint64_t at, uint64_t end, Box* box)
{
    if (at >= end || !readHeader(bytes + at, end - at, at, box))
        return false;
    if (box->size == 0)
        box->size = end - at;
    return at + box->size <= end;
}

bool is(const Box& box, const char* type)
{
    return std::string(box.type) == type;
}

// A full box's time scale and duration lie after its version, flags and two
// times of 4 bytes (version 0) or 8 (version 1); tkhd has its track id and a
// reserved word there instead of a time scale.
struct TimeFields {
    uint64_t scaleAt = 0;  // 0: none (tkhd)
    uint64_t durationAt = 0;
    int durationSize = 4;
};

bool timeFields(const uint8_t* bytes, const Box& box, bool trackHeader, TimeFields* fields)
{
    const bool wide = bytes[box.body] == 1;
    const uint64_t times = box.body + 4 + (wide ? 16 : 8);
    fields->scaleAt = trackHeader ? 0 : times;
    fields->durationAt = times + (trackHeader ? 8 : 4);
    fields->durationSize = wide ? 8 : 4;
    return fields->durationAt + uint64_t(fields->durationSize) <= box.at + box.size;
}

uint64_t inScale(int64_t durationUs, uint64_t scale)
{
    return uint64_t((__int128(durationUs) * scale + 500000) / 1000000);
}

// Sets the duration of the full box in the given scale, or in its own when
// scale is 0; returns the scale used, 0 when the box is too short.
uint64_t setDuration(uint8_t* bytes, const Box& box, bool trackHeader, uint64_t scale, int64_t durationUs)
{
    TimeFields fields;
    if (!timeFields(bytes, box, trackHeader, &fields))
        return 0;
    if (!trackHeader)
        scale = readBig(bytes + fields.scaleAt, 4);
    if (scale == 0)
        return 0;
    uint64_t value = inScale(durationUs, scale);
    if (fields.durationSize == 4 && value > 0xFFFFFFFFu)
        value = 0xFFFFFFFFu;
    writeBig(bytes + fields.durationAt, fields.durationSize, value);
    return scale;
}

void setTrackDurations(uint8_t* bytes, const Box& trak, uint64_t movieScale, int64_t durationUs)
{
    Box box;
    for (uint64_t at = trak.body; boxAt(bytes, at, trak.at + trak.size, &box); at += box.size) {
        if (is(box, "tkhd")) {
            setDuration(bytes, box, true, movieScale, durationUs);
        } else if (is(box, "mdia")) {
            Box inner;
            for (uint64_t i = box.body; boxAt(bytes, i, box.at + box.size, &inner); i += inner.size)
                if (is(inner, "mdhd"))
                    setDuration(bytes, inner, false, 0, durationUs);
        }
    }
}

}  // namespace

bool setMovieDuration(std::vector<uint8_t>& moov, int64_t durationUs)
{
    Box movie;
    if (!boxAt(moov.data(), 0, moov.size(), &movie) || !is(movie, "moov"))
        return false;
    uint8_t* bytes = moov.data();
    const uint64_t end = movie.at + movie.size;
    uint64_t movieScale = 0;
    Box box;
    // mvhd comes first: the tracks' headers count in its time scale.
    for (uint64_t at = movie.body; boxAt(bytes, at, end, &box); at += box.size)
        if (is(box, "mvhd"))
            movieScale = setDuration(bytes, box, false, 0, durationUs);
    if (movieScale == 0)
        return false;
    for (uint64_t at = movie.body; boxAt(bytes, at, end, &box); at += box.size)
        if (is(box, "trak"))
            setTrackDurations(bytes, box, movieScale, durationUs);
    return true;
}

bool writeHeaderDuration(const std::string& path, int64_t durationUs)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool done = false;
    uint64_t at = 0;
    uint8_t head[16];
    // The top-level boxes up to "moov", which the writer puts near the start.
    for (int boxes = 0; boxes < 16; ++boxes) {
        const ssize_t got = ::pread(fd, head, sizeof head, off_t(at));
        Box box;
        if (got < 8 || !readHeader(head, uint64_t(got), at, &box) || box.size == 0)
            break;
        if (is(box, "moov")) {
            if (box.size > (1u << 24))
                break;
            std::vector<uint8_t> moov(box.size);
            done = ::pread(fd, moov.data(), moov.size(), off_t(at)) == ssize_t(moov.size()) &&
                   setMovieDuration(moov, durationUs) &&
                   ::pwrite(fd, moov.data(), moov.size(), off_t(at)) == ssize_t(moov.size());
            break;
        }
        at += box.size;
    }
    if (::close(fd) != 0)
        done = false;
    return done;
}

}  // namespace movrel
