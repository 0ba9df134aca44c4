/*
 * Keeps one shared working image, handed out by mutable reference, and a separately set, initially
 * null pixel pointer.
 */
#include "image.h"

namespace barvex {
namespace {

WorkingImage g_image{};
const uint8_t* g_callerPixels = nullptr;

}  // namespace

WorkingImage& CurrentImage()
{
    return g_image;
}

const uint8_t* CallerPixels()
{
    return g_callerPixels;
}

void SetCallerPixels(const uint8_t* pixels)
{
    g_callerPixels = pixels;
}

}  // namespace barvex
