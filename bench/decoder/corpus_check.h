// bench_decoder --check DIR...: the goals on folders of pictures (as --corpus
// reads them) through the exported interface alone: no wrong text in any
// of the twelve settings (scan modes 0-2, smoothing off and on, reader sets
// 3 and 6), and no picture taking more than three times zxing-cpp's CPU
// time (reader set 6, scan mode 2, the least of three reads each; with the
// Data Matrix reader's share). Prints the pictures that miss a goal, those
// only one library reads ("only B": Barvex, "only Z": zxing-cpp) and a
// summary line per folder.
#pragma once

namespace barvex_bench {

int CheckCorpusFolders(int count, char** folders);

}  // namespace barvex_bench
