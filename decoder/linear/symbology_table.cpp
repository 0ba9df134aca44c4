/*
 * Tries the symbology rows one after another on a single scan line's element widths until one
 * yields a validated symbol. The walk builds running sums once, then lets each enabled row search,
 * decode and validate its candidates, and the result is written back into the line's context. The
 * row order is process-wide state: a success moves that row to the front, so the next line tries
 * it first.
 */
#include "symbology_table.h"

#include <algorithm>
#include <cstring>

namespace barvex {
namespace {

// Initial order: Code 93, Code 39, Codabar, Interleaved 2 of 5, Industrial
// 2 of 5, Code 128, EAN-13/UPC-A, EAN-8, UPC-E. The order lives for the
// process: a row that decodes moves to the front, across decodes and connects.
const SymbologyRow* g_rows[kSymbologyRows] = {
    &kCode93Row,  &kCode39Row, &kCodabarRow, &kInterleaved25Row, &kIndustrial25Row,
    &kCode128Row, &kEan13Row,  &kEan8Row,    &kUpcERow,          nullptr,
};

// Rows 0 to i - 1 shift up one place and the rest stay put: with i = 2, A B C D becomes C A B D.
void MoveToFront(int i)
{
    const SymbologyRow* row = g_rows[i];
    std::memmove(&g_rows[1], &g_rows[0], sizeof(g_rows[0]) * static_cast<size_t>(i));
    g_rows[0] = row;
}

}  // namespace

// Hands out the live array, so a later successful read changes the order seen through this
// pointer.
const SymbologyRow* const* SymbologyRows()
{
    return g_rows;
}

void RestoreInitialRowOrder()
{
    const SymbologyRow* initial[kSymbologyRows] = {
        &kCode93Row,  &kCode39Row, &kCodabarRow, &kInterleaved25Row, &kIndustrial25Row,
        &kCode128Row, &kEan13Row,  &kEan8Row,    &kUpcERow,          nullptr,
    };
    std::copy(initial, initial + kSymbologyRows, g_rows);
}

// Resets the rows' own state only; their order stays as it is.
void ResetAllRows()
{
    for (const SymbologyRow* row : g_rows)
        if (row != nullptr && row->resetRow != nullptr)
            row->resetRow();
}

// The context's found flag is set on success but not cleared here, so the caller must clear it
// before each line.
int RunSymbologyTable(ScanLineContext& context)
{
    int keepWalking = 1;
    // The rows' start/stop searches weigh quiet zones against runs of
    // elements at every place on the line: running sums make each a subtraction.
    int64_t sums[kMaxLineElements + 1];
    const int n = std::clamp(context.elementCount, 0, kMaxLineElements);
    sums[0] = 0;
    // Widths 3, 5, 2 give sums 0, 3, 8, 10; elements 1 and 2 together are 10 - 3 = 7.
    for (int k = 0; k < n; ++k)
        sums[k + 1] = sums[k] + context.widths[k];
    for (int i = 0; i < kSymbologyRows; ++i) {
        const SymbologyRow* row = g_rows[i];
        if (row != nullptr && row->allWordsOff())
            continue;
        if (row == nullptr) {
            if (!keepWalking)
                break;
            continue;
        }
        if (RunSymbologyRow(*row, context, sums, &keepWalking) != 0 && i >= 1)
            MoveToFront(i);
        if (!keepWalking)
            break;
    }
    return context.found ? 1 : 0;
}

int RunSymbologyRow(const SymbologyRow& row, ScanLineContext& context, const int64_t* sums, int* keepWalking)
{
    if ((context.enableMask & row.enableBit) == 0)
        return 0;
    StartStopCursor cursor{context.widths,    context.elementCount, 0,   0, 0, 0, 0, 0,
                           context.leadQuiet, context.trailQuiet,   sums};
    int32_t reversed[kMaxLineElements];
    bool reversedBuilt = false;
    uint8_t text[kLineTextCapacity];
    // Each accepted search step moves the cursor on; the bound only guards against a row that would not.
    for (int guard = 0; guard < 4 * kMaxLineElements; ++guard) {
        if (!row.findStartStop(cursor))
            return 0;
        // A one-element candidate, with start equal to stop, counts as forwards.
        const int direction = cursor.start <= cursor.stop ? 1 : -1;
        const int n = context.elementCount;
        const int count = std::abs(cursor.stop - cursor.start) + 1;
        const int32_t* widths;
        int after;
        if (direction > 0) {
            widths = context.widths + cursor.start;
            after = n - 1 - cursor.stop;
        } else {
            if (!reversedBuilt) {
                for (int k = 0; k < n; ++k)
                    reversed[k] = context.widths[n - 1 - k];
                reversedBuilt = true;
            }
            // With n = 100, start = 60 and stop = 20, the view begins at reversed[39], which is
            // widths[60]; it spans 41 elements, and the 20 below stop follow it.
            widths = reversed + (n - 1 - cursor.start);
            after = cursor.stop;
        }
        LineDecodeRecord record{widths, count, after, text, kLineTextCapacity, 0, 0, kFailureNone, 0};
        record.length = row.decodeCharacters(record);
        if (record.length <= 0)
            continue;
        if (!row.validate(record)) {
            // A recorded failure ends the walk for the whole line, later rows included; without
            // one, this row searches on from its cursor.
            if (record.failure != kFailureNone) {
                *keepWalking = 0;
                return 0;
            }
            continue;
        }
        context.found = 1;
        context.validatorId = record.validatorId;
        context.direction = direction;
        context.first = std::min(cursor.start, cursor.stop);
        context.last = std::max(cursor.start, cursor.stop);
        context.length = std::min(record.length, kLineTextCapacity);
        std::memcpy(context.text, record.text, static_cast<size_t>(context.length));
        *keepWalking = 0;
        return 1;
    }
    return 0;
}

// Ids 0 to 3 share type 0 with unknown ids, so a 0 alone does not tell them apart.
int ReportedType(int validatorId)
{
    switch (validatorId) {
        case 0:
        case 1:
        case 2:
        case 3:
            return 0;
        case 5:
            return 1;
        case 6:
            return 2;
        case 9:
            return 3;
        case 10:
            return 4;
        case 22:
            return 5;
        case 11:
            return 6;
        case 18:
            return 7;
        case 20:
            return 8;
        case 23:
            return 9;
        default:
            return 0;
    }
}

}  // namespace barvex
