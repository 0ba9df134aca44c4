// Page orientation layer: in which quarter turn a page lies in an image file.
#pragma once

#include <string>

int initModel_orientation();
// Quarter turns clockwise by which the page lies turned from upright (0..3),
// or a negative value when it cannot tell.
int detect_orientation(std::string imagePath);
