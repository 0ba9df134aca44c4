// Module state shared by the decode front end and the readers: the settings
// that setParameter writes, the connection, the result areas the readers fill
// and the registry through which the readers are plugged in.
#pragma once
#include <cstdint>
#include <ctime>

#include "barvex.h"
#include "geometry.h"

namespace barvex {

// ---- Settings (survive decConnect; only setParameter writes them) ----

constexpr int kSymbologyOptionWords = 45;
constexpr int kAllowedLengthBytes = 5;

// The linear reader's per-symbology option words; built by the linear reader
// when the library connects, edited by setC1DDecType.
struct SymbologyOptionTable {
    uint32_t word[kSymbologyOptionWords];
    uint8_t allowedLength[kAllowedLengthBytes];
};

constexpr uint32_t kSymbologyEnableBit = 1u << 22;

struct DecoderSettings {
    int32_t linearResultLimit;
    int32_t readerMask;  // bit 0 linear, bit 1 QR, bit 2 Data Matrix
    int32_t locatorBudget;
    int32_t linearScanMode;
    uint8_t smoothFlag;
    uint8_t logFlag;
    SymbologyOptionTable* symbologyOptions;
};

constexpr int32_t kReaderLinear = 1;
constexpr int32_t kReaderQr = 2;
constexpr int32_t kReaderDataMatrix = 4;

DecoderSettings& Settings();
// Back to the values the library starts with (for tests; the exports never call it).
void ResetSettings();
void SetParameters(int mode, int readerSet, int level, char smooth, char log);
void SetLinearTypeMask(int mask);

// ---- Connection ----

bool IsConnected();
int Connect(const void* block);

// ---- Result areas, filled by the readers and copied by the collectors ----

constexpr int kLinearAreaRecords = 100;
constexpr int kQrAreaRecords = 100;
constexpr int kDataMatrixAreaRecords = 50;
constexpr int kSymbolTextBytes = 3000;

struct LinearResult {
    uint8_t text[BARVEX_TEXT_SLOT];
    uint16_t length;
    int32_t count;  // first record only: records filled
    SymbolQuad quad;
    int32_t symbologyId;
};

struct SymbolResult {
    uint8_t text[kSymbolTextBytes];
    uint16_t length;
    int32_t count;  // first record only: records filled
    SymbolQuad quad;
};

struct LinearArea {
    LinearResult records[kLinearAreaRecords];
    int32_t valid;  // set by the linear reader when it stored results
};

struct SymbolArea {
    SymbolResult* records;
    int32_t capacity;
    int32_t valid;            // set by the QR reader; the Data Matrix area counts as filled
    int32_t foundBefore = 0;  // symbols the readers before this one found in the picture
};

// The linear reader's defaults record, allocated by decConnect and filled by the reader.
struct DecoderOptions {
    uint32_t word[36];
};

// ---- Reader registry ----
//
// Each reader fills in its hooks in readers.cpp when it is built; a null hook
// means the reader is not there, and the front end skips it.
struct ReaderHooks {
    // decConnect: fill the defaults record and build the option table, reset rows.
    void (*connectLinear)(DecoderOptions& options);
    void (*connectQr)();                      // sets QrOptions
    void (*connectDataMatrix)();              // sets DataMatrixOptions
    int (*readLinear)(LinearArea& area);      // 1 when results were stored, 0 otherwise
    int (*readQr)(SymbolArea& area);          // 0 when symbols were stored, else a reader code
    int (*readDataMatrix)(SymbolArea& area);  // 0 when symbols were stored, else a reader code
    void (*clearFieldSelection)();            // Reed-Solomon field selection back to none
};

// Mutable so tests can stand in for readers; the front end only reads it.
ReaderHooks& Readers();

// ---- Collectors ----

void CollectLinearResults(LinearArea& area, DecodeResults& results);
void CollectQrResults(SymbolArea& area, DecodeResults& results);
void CollectDataMatrixResults(SymbolArea& area, DecodeResults& results);
void ClearFieldSelection();

int DecodeImage(int width, int height, const unsigned char* gray, DecodeResults* results);

// ---- Stage log (stage_log.cpp) ----
// The stage log: one time-stamped line per marker, appended to the daily file
// "log%Y-%m-%d.txt" of the working folder while logging is on.

// Appends the marker when the log flag of the settings is set; otherwise nothing.
void WriteStageLog(const char* marker);
// Appends the marker stamped with the given clock reading (flag not consulted).
void WriteStageLogAt(const char* marker, std::time_t now);

}  // namespace barvex
