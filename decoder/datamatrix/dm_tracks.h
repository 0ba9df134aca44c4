// Edge tracks: a near-vertical (or, with the axes exchanged, near-horizontal)
// edge followed row by row through narrow windows of the working image.
#pragma once
#include <climits>
#include <cstdint>

#include "image.h"

namespace barvex {

// The "along" axis is the one the track advances on (rows for a vertical
// track, columns for a horizontal one); "across" positions are in 1/16 px.
struct EdgeTrack {
    int32_t state;     // 1 in use
    int32_t finished;  // its forward end was found
    int32_t polarity;  // 1: grey rises across the edge (left to right, or top to bottom)
    int32_t vertical;
    int32_t headAcross, headAlong;  // upper (left) end
    int32_t tailAcross, tailAlong;  // lower (right) end
    int32_t drift;                  // tail - head across, 1/16 px
    int32_t length;                 // rows (columns) covered
    int32_t misses;
    uint8_t headLevel, tailLevel;
    uint8_t window;
    // The last single-row search beyond the head that found nothing: its row,
    // window and threshold. Going back again after forward rows asks the same
    // question when these are unchanged, and gets the same answer.
    uint8_t headMissWindow;
    int32_t headMissAlong;
    int32_t headMissThreshold;
    int32_t spanLength;
    int32_t fixedThreshold;
    int32_t contrast[2];  // horizontal tracks: contrast of the last two edges taken
    // Least-squares sums of every edge point taken (along, across in 1/16 px),
    // so a track's line is not tilted by its ends bending round a corner.
    // Integers: exact, and they stay below 2^53, so the fit sees the same sums as doubles.
    int64_t fitN, fitA, fitC, fitAA, fitAC;
};

// Across position (1/16 px) of the track's fitted line at an along position.
int32_t FittedAcross(const EdgeTrack& t, int along);

// What the caller asks of a track in the end, and how far its ends may still
// be extended after the current extension (INT_MAX / INT_MIN: not at all).
// Misses never shrink and the length grows at most to the span between the
// farthest reaches, so a track that cannot meet the goal is given up (state
// 0) as soon as that is certain. Only for tracks that serve their caller
// alone: one whose edges others look at is extended without a goal.
struct TrackGoal {
    int minLength = 0;
    int maxMissPercent = 100;  // misses * 100 / length above this fails
    int headLimit = INT_MAX;   // lowest along the head may still reach later
    int tailLimit = INT_MIN;   // highest along the tail may still reach later
};

// Whether misses over a length of at most `longest` can still meet the goal.
bool MayMeetGoal(const TrackGoal& goal, int misses, int longest);

// Starts a track at an edge; along is the row (column), across in 1/16 px.
EdgeTrack NewTrack(bool vertical, int polarity, int along, int across, int level, int run, int fixedThreshold);

// Extends the tail forward (down, right) to the limit, or the head backward
// (up, left) to the limit. Forward extension of a young track goes back
// first, and drops it (state 0) when it stays shorter than 5.
void ExtendTrackForward(const WorkingImage& image, EdgeTrack& track, int limit, bool measuredContrast,
                        const TrackGoal* goal = nullptr);
void ExtendTrackBackward(const WorkingImage& image, EdgeTrack& track, int limit, bool measuredContrast,
                         const TrackGoal* goal = nullptr);

}  // namespace barvex
