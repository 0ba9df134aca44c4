// With the demo camera, TAVRENIX_CAMERA_LOG=<file> appends one line per call
// of the layer ("eSetCameraProp 0 1 7 0"), so tests can see what the program
// asked of the camera.
#pragma once

#include <initializer_list>

namespace dorvix {

void logCall(const char* name, std::initializer_list<int> arguments);

}  // namespace dorvix
