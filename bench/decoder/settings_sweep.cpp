// bench_decoder --settings: every picture of a folder read through the
// exported interface in each of the twelve settings a caller can choose for
// the linear reader (scan mode 0-2, smoothing off and on, the default reader
// set and every reader), counting reads and wrong linear texts per setting.
// A wrong text is any linear result that is not the picture's symbol.
#include <cstdio>
#include <string>
#include <vector>

#include "barvex.h"
#include "corpus_folder.h"
#include "decoder_bench.h"

namespace barvex_bench {
namespace {

// The two counts have different units: read goes up at most once per picture, wrong once for each
// unmatched linear text.
struct Count {
    int read = 0, wrong = 0;
};

int SweepFolder(const std::string& folder)
{
    std::vector<CorpusEntry> entries;
    std::vector<std::string> problems;
    const bool indexRead = LoadCorpusIndex(folder, entries, problems, IndexNameOf(folder));
    // Printed before the check below, so the reasons show even when the index could not be loaded.
    for (const std::string& p : problems)
        std::fprintf(stderr, "%s\n", p.c_str());
    if (!indexRead)
        return 2;
    const std::vector<ReaderSetting>& settings = TwelveSettings();
    std::vector<Count> counts(settings.size());
    std::vector<std::string> wrongLines;
    int pictures = 0;
    // One static buffer, kept off the stack, serves every decode, so its texts must be used before
    // the next call.
    static DecodeResults results;
    for (const CorpusEntry& e : entries) {
        barvex_test::GreyImage image;
        // Pictures that cannot be loaded are left out of the total as well.
        if (!LoadGrey(e.path, image))
            continue;
        ++pictures;
        for (size_t k = 0; k < settings.size(); ++k) {
            // The setting changes on each pass, so the reader is connected anew before every
            // decode, while the picture is loaded only once for all settings.
            ConnectWith(settings[k]);
            if (decDecodeImage(image.width, image.height, image.pixels.data(), &results) != BARVEX_DECODE_FOUND)
                continue;
            bool read = false;
            for (int i = 0; i < results.count; ++i) {
                // Types from BARVEX_TYPE_QR upwards are not linear and count neither as read nor
                // as wrong.
                if (results.type[i] >= BARVEX_TYPE_QR)
                    continue;
                const std::string text(reinterpret_cast<const char*>(results.text[i]), results.length[i]);
                // Two matching results and one stray in a picture add one read and one wrong.
                if (BarvexResultMatches(e, results.type[i], text)) {
                    read = true;
                    continue;
                }
                ++counts[k].wrong;
                wrongLines.push_back(e.file + " (" + e.symbology + " " + e.text + "): " + SettingName(settings[k]) +
                                     ": type " + std::to_string(results.type[i]) + " \"" + text + "\"");
            }
            counts[k].read += read;
        }
    }
    std::printf("%s: %d pictures\n", folder.c_str(), pictures);
    for (size_t k = 0; k < settings.size(); ++k)
        std::printf("  %-22s %5d read %5d wrong\n", SettingName(settings[k]).c_str(), counts[k].read, counts[k].wrong);
    for (const std::string& line : wrongLines)
        std::printf("  wrong: %s\n", line.c_str());
    // Wrong texts do not change the status; only an index that could not be loaded does.
    return 0;
}

}  // namespace

const std::vector<ReaderSetting>& TwelveSettings()
{
    // Built once, on the first call. The mode changes fastest and the reader set slowest, so index
    // 0 is mode 0, smoothing 0, set 3, and index 7 is mode 1, smoothing 0, set 6.
    static const std::vector<ReaderSetting> all = [] {
        std::vector<ReaderSetting> v;
        for (int readerSet : {3, 6})
            for (char smooth : {0, 1})
                for (int mode = 0; mode < 3; ++mode)
                    v.push_back(ReaderSetting{mode, readerSet, smooth});
        return v;
    }();
    return all;
}

std::string SettingName(const ReaderSetting& s)
{
    return "mode " + std::to_string(s.mode) + " smooth " + std::to_string(s.smooth) + " set " +
           std::to_string(s.readerSet);
}

void ConnectWith(const ReaderSetting& s, int level)
{
    // Static, so that the pointer handed to decConnect outlives the call.
    static int block = 0;
    decConnect(&block);
    setParameter(s.mode, s.readerSet, level, s.smooth, 0);
}

int SweepSettings(int folders, char** names)
{
    int status = 0;
    // Keeps the worst status, so a failed folder does not stop the later ones, nor does their
    // success hide it.
    for (int i = 0; i < folders; ++i)
        status = std::max(status, SweepFolder(names[i]));
    return status;
}

}  // namespace barvex_bench
