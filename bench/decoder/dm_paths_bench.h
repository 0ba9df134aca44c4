// The Data Matrix reader's hand-tuned paths weighed against their plain
// paths on the same pictures in the same run.
#pragma once

namespace barvex_bench {

// Reads the pictures under each folder (the Data Matrix ones, those in a
// folder named "datamatrix", with the Data Matrix reader alone; all of them
// with every reader), the generated 1920x1080 Data Matrix frames and the
// pictures given with "--slow", once with every hand path, once with each
// plain in turn and once with all plain; prints the time ratios plain / hand
// and whether any result differs. Returns 1 where one does.
int DmPathsBench(int argc, char** argv);

}  // namespace barvex_bench
