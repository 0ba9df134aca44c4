#include "start_stop_search.h"

#include <cstdlib>

#include <algorithm>
#include "decoding_routines.h"

namespace barvex {
namespace {

// Light before element i of the line in reading direction step: the space
// before it, or the light run before the line's first edge.
int64_t LightBefore(const StartStopCursor& c, int i, int step)
{
    const int before = i - step;
    if (before < 0)
        return c.leadQuiet;
    if (before >= c.elementCount)
        return c.trailQuiet;
    return c.widths[before];
}

// The widths of n elements read from edgeElement inwards (step 1: upwards,
// -1: downwards), all inside the line.
[[gnu::always_inline]] inline int64_t InwardSum(const StartStopCursor& c, int edgeElement, int step, int n)
{
    return step > 0 ? c.sums[edgeElement + n] - c.sums[edgeElement]
                    : c.sums[edgeElement + 1] - c.sums[edgeElement + 1 - n];
}

// The quiet zone beside a start or stop of `elements` elements, read from
// edgeElement inwards: the light run next to it is at least the width of its
// first quietGroup elements, no more than the pattern itself; when
// quietGroup is 0, more than half a character (the pattern's width scaled to
// charElements elements), compared in whole numbers.
[[gnu::always_inline]] inline bool QuietZone(const StartStopCursor& c, int edgeElement, int step,
                                             const StartStopParams& p, int elements)
{
    const int64_t light = LightBefore(c, edgeElement, step);
    if (p.quietGroup == 0)
        return InwardSum(c, edgeElement, step, elements) * p.charElements < 2 * light * elements;
    return light >= InwardSum(c, edgeElement, step, std::min(p.quietGroup, elements));
}

bool Inside(const StartStopCursor& c, int index)
{
    return index >= 0 && index < c.elementCount;
}

// Whether a pattern of `elements` elements (a start read forwards, or a stop
// read backwards) can begin at element first: inside the line, with its
// quiet zone before it. It refuses most places at a fraction of the pattern
// tests' cost.
[[gnu::always_inline]] inline bool CouldBegin(const StartStopCursor& c, int first, const StartStopParams& p,
                                              int elements)
{
    return Inside(c, first + elements - 1) && QuietZone(c, first, 1, p, elements);
}

// Walks a symbol that reads forwards from its start's first bar at first
// (where CouldBegin holds for the start); true with the stop's last element
// in *last.
bool WalkForward(StartStopCursor& c, int first, const StartStopParams& p, int* last)
{
    const ElementView start{c.widths, first, 1};
    if (!p.startTest(start, c))
        return false;
    int64_t previous = start.Sum(0, p.startElements) * p.charElements / p.startElements;
    const int gap = p.charStep - p.charElements;
    for (int k = first + p.startElements + gap; Inside(c, k + p.stopElements - 1); k += p.charStep) {
        const ElementView here{c.widths, k, 1};
        const int stopEnd = k + p.stopElements - 1;
        if (stopEnd - first + 1 >= p.minSpan && QuietZone(c, stopEnd, -1, p, p.stopElements) && p.stopTest(here, c)) {
            *last = stopEnd;
            return true;
        }
        if (!Inside(c, k + p.charElements - 1))
            return false;
        const int64_t width = here.Sum(0, p.charElements);
        // A start that is no character of its own (2 of 5) sets no width to compare with.
        const bool comparable = p.startElements == p.charElements || k != first + p.startElements + gap;
        if (comparable && !WidthsAgree(previous, width, p.ratioLo, p.ratioHi))
            return false;
        previous = width;
    }
    return false;
}

// Walks a symbol that lies backwards, from its stop's last bar at first (the
// lowest index, where CouldBegin holds for the stop) up to its start; true
// with the start's first element in *startIndex.
bool WalkBackward(StartStopCursor& c, int first, const StartStopParams& p, int* startIndex)
{
    const int stopFirst = first + p.stopElements - 1;
    const ElementView stop{c.widths, stopFirst, -1};
    if (!p.stopTest(stop, c))
        return false;
    int64_t previous = stop.Sum(0, p.stopElements) * p.charElements / p.stopElements;
    const int gap = p.charStep - p.charElements;
    for (int k = first + p.stopElements + gap; Inside(c, k + p.startElements - 1); k += p.charStep) {
        const int startFirst = k + p.startElements - 1;
        const ElementView start{c.widths, startFirst, -1};
        if (startFirst - first + 1 >= p.minSpan && QuietZone(c, startFirst, -1, p, p.startElements) &&
            p.startTest(start, c)) {
            *startIndex = startFirst;
            return true;
        }
        if (!Inside(c, k + p.charElements - 1))
            return false;
        const int64_t width = ElementView{c.widths, k, 1}.Sum(0, p.charElements);
        const bool comparable = std::abs(p.stopElements - p.charElements) <= 1 || k != first + p.stopElements + gap;
        if (comparable && !WidthsAgree(previous, width, p.ratioLo, p.ratioHi))
            return false;
        previous = width;
    }
    return false;
}

}  // namespace

int FindStartStop(StartStopCursor& c, const StartStopParams& p)
{
    const int n = c.elementCount;
    if (n < p.minElements)
        return 0;
    for (int i = c.position; i < n; i += 2) {
        int other = 0;
        if (CouldBegin(c, i, p, p.startElements) && WalkForward(c, i, p, &other)) {
            c.start = i;
            c.stop = other;
            c.position = other + 1;
            return 1;
        }
        if (CouldBegin(c, i, p, p.stopElements) && WalkBackward(c, i, p, &other)) {
            c.start = other;
            c.stop = i;
            c.position = other + 1;
            return 1;
        }
    }
    c.position = n;
    return 0;
}

int FindStartStopJoined(StartStopCursor& c, PatternTest startTest, PatternTest stopTest, int minElements,
                        int stopElements)
{
    const StartStopParams p{minElements - 1, minElements - 2, 6, stopElements, 6, 6, 6, 14, 0, startTest, stopTest};
    return FindStartStop(c, p);
}

int FindStartStopSeparated(StartStopCursor& c, const StartStopParams& p)
{
    return FindStartStop(c, p);
}

int FindStartStop25(StartStopCursor& c, const StartStopParams& p)
{
    return FindStartStop(c, p);
}

}  // namespace barvex
