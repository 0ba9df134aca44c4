/*
 * Defines the scan settings' globals and the values they hold at program start.
 */
#include "scanstate.h"

int scanRightBarMode = -1;
std::atomic<int> scanOutlineShown{0};
bool scanManualCrop = false;
bool scanAutoOrientation = false;
bool scanAutoRunning = false;
std::atomic<int> codeScanMode{0};
int scanZoomSliderLast = 1;
int scanAutoFormat = 0;
