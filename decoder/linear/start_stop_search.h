// The start/stop searches of the rows: joined characters (Code 128, Code 93),
// characters separated by gaps (Code 39, Codabar) and the 2 of 5 family.
#pragma once
#include <cstdint>

#include "symbology_table.h"

namespace barvex {

// Elements of a line seen in one reading direction: element k of the view is
// widths[origin + step * k].
struct ElementView {
    const int32_t* widths;
    int origin;
    int step;
    int32_t operator[](int k) const { return widths[origin + step * k]; }
    int64_t Sum(int from, int n) const
    {
        int64_t s = 0;
        for (int k = from; k < from + n; ++k)
            s += (*this)[k];
        return s;
    }
};

using PatternTest = bool (*)(const ElementView& view, StartStopCursor& cursor);

struct StartStopParams {
    int minElements;  // the line needs at least this many elements
    int minSpan;      // elements from start to stop, both included, at least
    int startElements;
    int stopElements;
    int charElements;      // elements of one data character (its width is compared)
    int charStep;          // elements from one data character to the next
    int ratioLo, ratioHi;  // neighbouring character widths within lo/10 .. hi/10
    int quietGroup;        // quiet zones measured against this many elements (0: half a character)
    PatternTest startTest;
    PatternTest stopTest;
};

// Finds the next candidate from the cursor's position on; 1 with cursor.start
// and cursor.stop set (start > stop: the symbol lies backwards).
int FindStartStop(StartStopCursor& cursor, const StartStopParams& params);

int FindStartStopJoined(StartStopCursor& cursor, PatternTest startTest, PatternTest stopTest, int minElements,
                        int stopElements);
int FindStartStopSeparated(StartStopCursor& cursor, const StartStopParams& params);
int FindStartStop25(StartStopCursor& cursor, const StartStopParams& params);

}  // namespace barvex
