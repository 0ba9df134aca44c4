/*
 * Keeps the one view state, built on the first call and handed out by reference.
 */
#include "framestate.h"

LiveViewState& liveView()
{
    static LiveViewState state;
    return state;
}
