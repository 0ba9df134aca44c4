// The symbology rows and their self-ordering walk over one scan line: each
// row finds start/stop candidates in the line's element widths, decodes the
// characters between them and validates the result against the option table.
#pragma once
#include <cstdint>

namespace barvex {

constexpr int kSymbologyRows = 10;
constexpr int kMaxLineElements = 1200;
constexpr int kLineTextCapacity = 256;

// Failure bytes a validator leaves when it rejects a candidate.
enum ValidateFailure : int {
    kFailureNone = 0,
    kFailureDisabled = 1,
    kFailureLength = 2,
    kFailureCheckDigit = 11,
};

// Where a row's start/stop search stands on the line. Element 0 is a bar;
// bars and spaces alternate. start and stop are element indices of the
// symbol's first and last element in reading order: start > stop means the
// symbol lies backwards on the line.
struct StartStopCursor {
    const int32_t* widths;
    int elementCount;
    int phase;
    int position;
    int start;
    int stop;
    int startValue;
    int stopValue;
    int32_t leadQuiet;    // light before the line's first bar
    int32_t trailQuiet;   // light after its last bar
    const int64_t* sums;  // sums[k]: widths[0] + ... + widths[k - 1], k up to elementCount
};

// One candidate handed to decodeCharacters and validate. widths are the
// candidate's elements in reading order; after more elements follow it on the
// line in that order (for add-ons).
struct LineDecodeRecord {
    const int32_t* widths;
    int elementCount;
    int after;
    uint8_t* text;  // values from decodeCharacters, characters after validate
    int capacity;
    int length;
    int validatorId;
    int failure;
    int addOnKind;
};

struct ScanLineContext {
    const int32_t* widths;  // element widths of the line, 1/16 sample
    int elementCount;
    int32_t leadQuiet, trailQuiet;
    uint32_t enableMask;
    // The symbol found on the line.
    int found;
    int validatorId;
    int direction;
    int first, last;  // element indices on the line, first <= last
    int length;
    uint8_t text[2 * kLineTextCapacity];
};

struct SymbologyRow {
    const char* name;
    void (*resetRow)();
    uint32_t enableBit;     // the row's bit of the line's enable mask
    bool (*allWordsOff)();  // the walk skips the row when this holds
    int (*findStartStop)(StartStopCursor& cursor);
    int (*decodeCharacters)(LineDecodeRecord& record);
    int (*validate)(LineDecodeRecord& record);
};

// ---- The rows, one per reader file ----
extern const SymbologyRow kCode93Row;
extern const SymbologyRow kCode39Row;
extern const SymbologyRow kCodabarRow;
extern const SymbologyRow kInterleaved25Row;
extern const SymbologyRow kIndustrial25Row;
extern const SymbologyRow kCode128Row;
extern const SymbologyRow kEan13Row;
extern const SymbologyRow kEan8Row;
extern const SymbologyRow kUpcERow;

// The rows in their current order (the empty tenth is null).
const SymbologyRow* const* SymbologyRows();
// Back to the order the library starts with (for tests; nothing else calls it).
void RestoreInitialRowOrder();
void ResetAllRows();

int RunSymbologyTable(ScanLineContext& context);
int RunSymbologyRow(const SymbologyRow& row, ScanLineContext& context, const int64_t* sums, int* keepWalking);

// The reported type (setC1DDecType bit index) of a validator id; 0 when it has none.
int ReportedType(int validatorId);

}  // namespace barvex
