// Each area's state object, made on first use: the live view, the
// annotation tools and the scan page.
#include "framestate.h"

#include "scanstate.h"
#include "toolmode.h"

LiveViewState& liveView()
{
    static LiveViewState state;
    return state;
}

AnnotationState& annotation()
{
    static AnnotationState state;
    return state;
}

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
