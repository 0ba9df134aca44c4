/*
 * Defines the global view state, starting unturned, unmirrored and at slider value 1.
 */
#include "framestate.h"

int rotateAngle = 0;
bool mirrorHor = false;
bool mirrorVer = false;
int zoomSliderLast = 1;
