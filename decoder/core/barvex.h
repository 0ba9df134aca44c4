/* Barvex: barcode decoding library. Public interface.
 *
 * The library is a procedural module over module-level state: connect once,
 * set parameters, then hand it 8-bit grey images. Calls from several threads
 * are safe: they take turns, one call at a time, and share one set of
 * parameters.
 */
#ifndef BARVEX_H
#define BARVEX_H

#include <stddef.h>
#include <stdint.h>

#if defined(BARVEX_BUILD)
#define BARVEX_API __attribute__((visibility("default")))
#else
#define BARVEX_API
#endif

#define BARVEX_MAX_RESULTS 100      /* result slots in DecodeResults */
#define BARVEX_TEXT_SLOT 256        /* bytes per text slot */
#define BARVEX_REVISION_LENGTH 8    /* bytes written by decGetAPIRevision, no terminator */
#define BARVEX_MAX_IMAGE_SIDE 32767 /* widest and tallest image accepted (16-bit coordinates) */
/* QR and Micro QR are looked for only on images of at most 4095 pixels a side
 * (their finder keeps sixteenth-pixel positions in 16 bits) and of at most
 * about 15,000,000 pixels (the image is copied into the work pool); larger
 * images are read by the Data Matrix and linear readers only. */
#define BARVEX_MAX_QR_IMAGE_SIDE 4095

/* Result types besides the linear symbology ids 0..9 (the bit index of the
 * symbology in the setC1DDecType mask). */
#define BARVEX_TYPE_QR 10
#define BARVEX_TYPE_DATAMATRIX 11

/* decDecodeImage status. */
#define BARVEX_DECODE_FOUND 0
#define BARVEX_DECODE_NONE (-1)
#define BARVEX_DECODE_NO_IMAGE (-2) /* not connected, null buffer or unusable size */

/* The caller-allocated result record, 29,404 bytes, little-endian. Its layout
 * is part of the binary interface. */
typedef struct DecodeResults {
    /* Slot i holds the bytes of result i; no terminator. A text longer than
     * the slot is cut to its first 256 bytes and length says 256. */
    unsigned char text[BARVEX_MAX_RESULTS][BARVEX_TEXT_SLOT];
    uint16_t length[BARVEX_MAX_RESULTS];
    int32_t count; /* 0..100 */
    /* x0, y0, x1, y1, x2, y2, x3, y3 in image pixels, the corners in outline order. */
    int32_t corners[BARVEX_MAX_RESULTS][8];
    int32_t type[BARVEX_MAX_RESULTS];
} DecodeResults;

#ifdef __cplusplus
#define BARVEX_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define BARVEX_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif
BARVEX_STATIC_ASSERT(sizeof(DecodeResults) == 29404, "DecodeResults size is ABI");
BARVEX_STATIC_ASSERT(offsetof(DecodeResults, text) == 0, "text offset is ABI");
BARVEX_STATIC_ASSERT(offsetof(DecodeResults, length) == 25600, "length offset is ABI");
BARVEX_STATIC_ASSERT(offsetof(DecodeResults, count) == 25800, "count offset is ABI");
BARVEX_STATIC_ASSERT(offsetof(DecodeResults, corners) == 25804, "corners offset is ABI");
BARVEX_STATIC_ASSERT(offsetof(DecodeResults, type) == 29004, "type offset is ABI");

#ifdef __cplusplus
extern "C" {
#endif

/* Connects the library (resetting the pool and the readers' options).
 * Returns 0 for a non-null block, -1 for null; connects in both cases. */
BARVEX_API int decConnect(const void* block);

/* mode 0..2: linear scan mode 1..3; readerSet 0..6: reader mask 1,2,4,3,5,6,7;
 * level: linear result limit and locator budget; smooth: 5x5 mean instead of
 * two three-point passes; log: stage log on. Out-of-range values keep the old one. */
BARVEX_API void setParameter(int mode, int readerSet, int level, char smooth, char log);

/* Enables the linear symbologies of the mask bits 0x1..0x200 (after decConnect). */
BARVEX_API void setC1DDecType(int mask);

/* Writes the 8 bytes "2.01.000" (no terminator) into buffer, which must hold
 * at least 8 bytes. Returns buffer; a null buffer is returned untouched. */
BARVEX_API char* decGetAPIRevision(char* buffer);

/* Decodes an 8-bit grey image of width x height bytes, stride = width, top row
 * first; gray must hold width * height bytes. Returns BARVEX_DECODE_FOUND,
 * BARVEX_DECODE_NONE (results cleared) or BARVEX_DECODE_NO_IMAGE (results
 * untouched). The caller's image is never modified. */
BARVEX_API int decDecodeImage(int width, int height, const unsigned char* gray, DecodeResults* results);

#ifdef __cplusplus
}
#endif

#endif /* BARVEX_H */
