/*
 * Resets the scan page's fields one by one to their starting values and builds the shared instance
 * on first use.
 */
#include "scanstate.h"

void ScanPageState::reset()
{
    scanRightBarMode_ = -1;
    scanOutlineShown_.store(0);
    scanManualCrop_ = false;
    scanAutoOrientation_ = false;
    scanAutoRunning_ = false;
    codeScanMode_.store(0);
    scanZoomSliderLast_ = 1;
    scanAutoFormat_ = 0;
}

ScanPageState& scanPage()
{
    static ScanPageState state;
    return state;
}
