/*
 * Holds the one annotation state, built on the first call.
 */
#include "toolmode.h"

AnnotationState& annotation()
{
    static AnnotationState state;
    return state;
}
