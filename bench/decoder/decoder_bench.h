// The decoder benchmark's tables and the helpers they share, one section each.
#pragma once
#include <ctime>
#include <string>
#include <vector>

// ---- CPU time ----
// CPU time of the process, for the benchmark's per-image figures.
namespace barvex_bench {

inline double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// The timing modes keep the least CPU time of this many reads per picture,
// the libraries taking turns: one read on a busy machine varies too much.
constexpr int kTimingRounds = 3;

// ---- Data Matrix table (dm_bench.cpp) ----
// The Data Matrix table of the decoder benchmark.

// Per size class and distortion: reads, wrong texts and CPU ms per image of
// Barvex (Data Matrix reader only) and zxing-cpp (Data Matrix only).
// A non-empty `onlyDistortion` limits the table to that distortion's rows.
void DataMatrixTable(int perCell, const std::string& onlyDistortion = std::string());

// ---- Linear conventions (linear_conventions.cpp) ----
// Whether a linear read is the expected symbol up to the conventions under
// which libraries report the same symbol differently: check digit present or
// not, UPC-E as 6, 7 or 8 digits or expanded to UPC-A or EAN-13, a leading 0
// making an EAN-13 a UPC-A, Codabar with or without its start and stop letters,
// Code 39 with or without its asterisks and its full ASCII reading.

// `symbology` is a corpus name (ean13, upca, upce, ean8, codabar, code39,
// itf, ...); `got` is what a reader returned for a result of the same family.
bool LinearTextMatches(const std::string& symbology, const std::string& got, const std::string& expected);

// EAN-13, UPC-A and UPC-E are one family: a reader may report one as another.
bool InEanUpcFamily(const std::string& symbology);

// ---- Print-like linear pictures (print_like.cpp) ----
// Writes perCell pictures of each print-like kind and symbology (labels on
// cans, 1-2 px EAN/UPC modules under blur, ITF-14 with ink spread, Codabar
// and Code 39 with a wide/narrow ratio near 2; half of them JPEG) and their
// index.json into folder, for --corpus and --settings. 0 on success.
int WritePrintLikeCorpus(const std::string& folder, int perCell, unsigned firstSeed = 1);

// ---- Twelve settings (settings_sweep.cpp) ----
// The settings wrong texts are counted in: scan modes 0-2, smoothing off and
// on, the default reader set (3) and every reader (6).
struct ReaderSetting {
    int mode, readerSet;
    char smooth;
};
const std::vector<ReaderSetting>& TwelveSettings();
std::string SettingName(const ReaderSetting& s);
// Connects afresh through the exported interface alone (Micro QR stays off)
// and applies the setting with the given locator level.
void ConnectWith(const ReaderSetting& s, int level = 100);

// Reads every picture of each folder (index.json, else manifest.json) in
// scan modes 0-2, smoothing off and on, reader sets 3 and 6, and prints the
// reads and wrong linear texts per setting, then every wrong text.
int SweepSettings(int folders, char** names);

}  // namespace barvex_bench

// ---- Linear table (linear_bench.cpp) ----
// The linear symbologies against zxing-cpp on the linear corpus.

namespace barvex_test {

// Prints, per symbology and distortion, reads, wrong texts and CPU ms per
// image of Barvex and zxing-cpp, and the totals. Returns Barvex's wrong texts.
int RunLinearBench(int perCell);

}  // namespace barvex_test

// ---- Micro QR table (micro_qr_bench.cpp) ----
// Micro QR symbols of every version and error level from both encoders,
// under every Micro QR distortion: Barvex (Micro QR switched on) against
// zxing-cpp on the same pictures, with reads, wrong texts and median CPU ms.

void MicroQrTable(int perCell);

// decConnect with every reader and Micro QR switched on (through the
// library's internal switch: no export sets it).
void ConnectEveryReader();

// ---- QR on photo-like pictures (qr_photos.cpp) ----
// QR codes as photographs and scans show them (small pictures, small
// modules, blur, noise, uneven light, perspective): Barvex and zxing-cpp on
// the same pictures, with read rates by module size and CPU time per picture.

void QrOnPhotoLikePictures(int count);

// ---- Data Matrix hand paths (dm_paths_bench.cpp) ----
// The Data Matrix reader's hand-tuned paths weighed against their plain
// paths on the same pictures in the same run.
namespace barvex_bench {

// Reads the pictures under each folder (the Data Matrix ones, those in a
// folder named "datamatrix", with the Data Matrix reader alone; all of them
// with every reader), the generated 1920x1080 Data Matrix frames and the
// pictures given with "--slow", once with every hand path, once with each
// plain in turn and once with all plain; prints the time ratios plain / hand
// and whether any result differs. Returns 1 where one does.
int DmPathsBench(int argc, char** argv);

}  // namespace barvex_bench
