#include "image.h"

namespace barvex {
namespace {

WorkingImage g_image{};

}  // namespace

WorkingImage& CurrentImage() { return g_image; }

}  // namespace barvex
