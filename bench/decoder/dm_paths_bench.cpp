/*
 * Weighs the Data Matrix reader's hand-tuned paths against the plain ones by CPU time and checks
 * that both give the same texts. DmPathsBench sorts the pictures into groups, Measure reads each
 * picture of a group under every entry of kModes, and PrintTable sets the times against those of
 * the first entry. The choice of paths is state held by the reader, not an argument of the read,
 * and connecting resets it. So each timed read connects first, then chooses the paths, then
 * decodes.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "barvex.h"
#include "decoder_bench.h"
#include "dm_corpus.h"
#include "dm_hand_paths.h"

namespace fs = std::filesystem;
using barvex_test::GreyImage;

namespace barvex_bench {
namespace {

struct Picture {
    std::string name;
    GreyImage image;
};

struct Mode {
    const char* name;
    uint32_t paths;
};

using namespace barvex;
// The first entry must keep every hand path: Measure takes its texts as the reference and
// PrintTable divides by its times. Each middle entry clears one flag from the full set, so its
// ratio shows what that path alone gains.
const Mode kModes[] = {
    {"every hand path", kHandAll},
    {"energy plain", kHandAll & ~kHandEnergy},
    {"window edges plain", kHandAll & ~kHandWindowMasks},
    {"line samples plain", kHandAll & ~kHandLineGather},
    {"all plain", 0},
};
constexpr int kModeCount = sizeof kModes / sizeof kModes[0];
// With as many rounds as modes, the rotation in Measure gives each mode every place in the order
// once. Changing one count without the other loses that balance.
constexpr int kRounds = 5;  // the least of three reads per picture and path, after one more

// Gives false for a file that cannot be decoded and then leaves image untouched. The pixels are
// copied because the matrix releases its own on return.
bool Load(const fs::path& path, GreyImage& image)
{
    const cv::Mat mat = cv::imread(path.string(), cv::IMREAD_GRAYSCALE);
    // The copy below takes the pixels as one run of bytes, so a matrix with gaps between its rows
    // is refused.
    if (mat.empty() || !mat.isContinuous())
        return false;
    image.width = mat.cols;
    image.height = mat.rows;
    image.pixels.assign(mat.data, mat.data + mat.total());
    return true;
}

void ConnectDataMatrixOnly()
{
    static int block = 0;
    decConnect(&block);
    setParameter(2, 2, 101, 0, 0);
}

// The texts of one read, for the comparison of the paths.
std::string Texts(const DecodeResults& r, int status)
{
    // The status comes first, so two failures with different codes compare as different; after a
    // failure the results are not looked at. Status 0 with one result of type 5 and text AB gives
    // 0|5:AB.
    std::string all = std::to_string(status);
    for (int i = 0; status == 0 && i < r.count; ++i)
        all +=
            "|" + std::to_string(r.type[i]) + ":" + std::string(reinterpret_cast<const char*>(r.text[i]), r.length[i]);
    return all;
}

// Per picture and mode: the least CPU time of kRounds reads, each from a
// fresh connection; the modes take turns picture by picture, so a busy
// machine slows them alike.
struct Timings {
    std::vector<std::vector<double>> ms;  // [mode][picture]
    int differing = 0;                    // reads whose texts differ from every hand path's
};

Timings Measure(const std::vector<Picture>& pictures, void (*connect)())
{
    Timings t;
    // The start value lies far above any real read, so the first round replaces it.
    t.ms.assign(kModeCount, std::vector<double>(pictures.size(), 1e9));
    DecodeResults results;
    for (size_t p = 0; p < pictures.size(); ++p) {
        const GreyImage& image = pictures[p].image;
        std::string handTexts;
        connect();
        decDecodeImage(image.width, image.height, image.pixels.data(), &results);  // warms the caches
        for (int round = 0; round < kRounds; ++round)
            for (int k = 0; k < kModeCount; ++k) {
                // In round 0 m equals k, so mode 0 runs first and its texts are there before the
                // other modes are compared with them. Round 1 starts with mode 1 and ends with
                // mode 0.
                const int m = (k + round) % kModeCount;
                connect();  // takes every hand path: the mode's are chosen after it
                barvex::SetDmHandPaths(kModes[m].paths);
                const double start = CpuSeconds();
                const int status = decDecodeImage(image.width, image.height, image.pixels.data(), &results);
                t.ms[m][p] = std::min(t.ms[m][p], 1000 * (CpuSeconds() - start));
                const std::string texts = Texts(results, status);
                // Texts are compared in round 0 only, so one picture adds at most four to
                // differing; the later rounds serve the timing alone.
                if (m == 0 && round == 0)
                    handTexts = texts;
                else if (round == 0 && k > 0 && texts != handTexts && !handTexts.empty())
                    ++t.differing;
            }
    }
    // The last read of a picture uses mode (4 + 4) % 5 = 3, so without this line the reader would
    // be left with line samples plain.
    barvex::SetDmHandPaths(barvex::kHandAll);
    return t;
}

// Takes a copy because nth_element reorders its input. An even count gives the upper of the two
// middle values: 3 for 1, 2, 3, 4.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

double Sum(const std::vector<double>& v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return s;
}

double Largest(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// A ratio above 1 means slower than with every hand path: 6 ms against 4 ms prints 1.500. An empty
// group prints zeros, since both divisions are guarded.
void PrintTable(const char* title, const Timings& t, bool worst)
{
    std::printf("\n%s: %zu pictures, %d reads differing from every hand path's\n", title, t.ms[0].size(), t.differing);
    std::printf("%-22s %10s %10s %10s %9s %9s\n", "paths", "total ms", "median ms", worst ? "worst ms" : "", "total r",
                "median r");
    const double total0 = Sum(t.ms[0]), median0 = Median(t.ms[0]);
    for (int m = 0; m < kModeCount; ++m) {
        const double total = Sum(t.ms[m]), median = Median(t.ms[m]);
        char largest[16] = "";
        if (worst)
            std::snprintf(largest, sizeof largest, "%10.2f", Largest(t.ms[m]));
        std::printf("%-22s %10.2f %10.3f %10s %9.3f %9.3f\n", kModes[m].name, total, median, largest,
                    total0 > 0 ? total / total0 : 0.0, median0 > 0 ? median / median0 : 0.0);
    }
}

}  // namespace

int DmPathsBench(int argc, char** argv)
{
    std::vector<std::vector<Picture>> folders;
    std::vector<std::string> folderNames;
    std::vector<Picture> dataMatrix, frames, slow;
    bool nextSlow = false;
    for (int i = 0; i < argc; ++i) {
        // The flag holds for the next argument alone, be it a folder or a single file.
        if (std::strcmp(argv[i], "--slow") == 0) {
            nextSlow = true;
            continue;
        }
        const fs::path root(argv[i]);
        std::vector<fs::path> files;
        if (fs::is_directory(root)) {
            for (const auto& e : fs::recursive_directory_iterator(root))
                if (e.is_regular_file() && e.path().extension() == ".png")
                    files.push_back(e.path());
        } else {
            files.push_back(root);
        }
        // Directory iteration has no set order; sorting gives the pictures the same order in every
        // run.
        std::sort(files.begin(), files.end());
        if (!nextSlow) {
            folders.emplace_back();
            folderNames.push_back(root.string());
        }
        for (const fs::path& f : files) {
            Picture p{f.string(), {}};
            if (!Load(f, p.image)) {
                std::fprintf(stderr, "bench_decoder: cannot read %s\n", f.c_str());
                return 2;
            }
            if (nextSlow) {
                slow.push_back(p);
                continue;
            }
            // Copied before the move below, which gives away the pixels of p. Such a picture is
            // timed twice, here and with its whole folder.
            if (f.parent_path().filename() == "datamatrix")
                dataMatrix.push_back(p);
            folders.back().push_back(std::move(p));
        }
        nextSlow = false;
    }
    for (const DmDistortion& d : DmDistortions())
        if (d.cameraFrame)
            for (const DmSizeClass& c : DmSizeClasses())
                for (DmSample& s : MakeDmSamples(c, d, 3))
                    frames.push_back(Picture{d.name + " " + c.name, std::move(s.image)});

    std::printf("CPU ms per picture, the least of %d reads; r: ratio to every hand path in the same run\n", kRounds);
    const Timings dm = Measure(dataMatrix, ConnectDataMatrixOnly);
    PrintTable("Data Matrix pictures, Data Matrix reader alone", dm, false);
    const Timings frame = Measure(frames, ConnectDataMatrixOnly);
    PrintTable("Generated 1920x1080 Data Matrix frames, Data Matrix reader alone", frame, true);
    const Timings slowDm = Measure(slow, ConnectDataMatrixOnly);
    if (!slow.empty())
        PrintTable("Slow pictures, Data Matrix reader alone", slowDm, true);
    int differing = dm.differing + frame.differing + slowDm.differing;
    for (size_t f = 0; f < folders.size(); ++f) {
        const Timings all = Measure(folders[f], ConnectEveryReader);
        PrintTable((folderNames[f] + ", every reader and Micro QR").c_str(), all, false);
        differing += all.differing;
    }
    // An empty list measures nothing and adds no difference, so only the printing needs a guard.
    const Timings slowAll = Measure(slow, ConnectEveryReader);
    if (!slow.empty())
        PrintTable("Slow pictures, every reader and Micro QR", slowAll, true);
    return differing + slowAll.differing > 0 ? 1 : 0;
}

}  // namespace barvex_bench
