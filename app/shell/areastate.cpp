// Each area's state object, made on first use: the live view, the
// annotation tools and the scan page.
#include "framestate.h"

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
