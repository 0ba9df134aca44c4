// bench_decoder --corpus DIR: reads a folder of pictures that someone else
// made, listed in DIR/index.json, with Barvex (through its exported
// interface, Micro QR switched on) and zxing-cpp side by side.
#pragma once
#include <string>
#include <vector>

#include "render.h"

namespace barvex_bench {

// One picture of the index, checked: its path resolved inside the folder.
struct CorpusEntry {
    std::string path;  // canonical, inside the folder
    std::string file;  // as the index names it
    std::string symbology;
    std::string text;
    std::string distortion;
};

// The valid entries of DIR/index.json. Problems go to `problems`, one line
// each; returns false when the index itself cannot be read.
bool LoadCorpusIndex(const std::string& folder, std::vector<CorpusEntry>& entries, std::vector<std::string>& problems,
                     const char* indexName = "index.json");

// The folder's index: index.json, else the manifest.json of a fault folder.
const char* IndexNameOf(const std::string& folder);

// A picture as 8-bit grey: OpenCV first, then Qt for what OpenCV cannot read.
bool LoadGrey(const std::string& path, barvex_test::GreyImage& image);

// Whether a Barvex result (type and text) is the entry's symbol.
bool BarvexResultMatches(const CorpusEntry& e, int type, const std::string& text);

// The path of `file` inside `folder` (canonical), or empty with the reason:
// absolute paths, ".." and links that resolve outside the folder are refused.
std::string ResolveInsideFolder(const std::string& folder, const std::string& file, std::string* why);

// Whether a library's text counts as the expected one: equal bytes; for
// Barvex also the text cut at its 256-byte slot when it starts the expected
// one, and the expected text's Shift JIS, GB 2312 or ISO 8859-1 bytes.
bool BarvexTextMatches(const std::string& got, const std::string& expected);
bool ZxingTextMatches(const std::string& got, const std::string& expected);

// One read of an entry's picture: a result of its symbology with the text
// (read), only other texts (wrong), and the CPU milliseconds it took.
struct Outcome {
    bool read = false, wrong = false;
    double ms = 0;
};
// Barvex as connected and set by the caller; zxing-cpp trying harder.
Outcome ReadWithBarvex(const barvex_test::GreyImage& image, const CorpusEntry& e);
Outcome ReadWithZxing(const barvex_test::GreyImage& image, const CorpusEntry& e);

// The symbology names index.json may use.
const std::vector<std::string>& CorpusSymbologies();

// Runs the comparison and prints the table; 0 on success, 2 when the index
// cannot be read.
int RunCorpusFolder(const std::string& folder);

// What --corpus expects and how it counts, for --help.
const char* CorpusHelp();

}  // namespace barvex_bench
