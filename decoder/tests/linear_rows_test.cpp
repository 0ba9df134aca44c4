// The symbology rows on element widths made straight from the encoders'
// modules: each row reads its own symbology, forwards and backwards, and
// leaves the others alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barvex.h"
#include "linear/symbology_table.h"
#include "linear_expectations.h"

using namespace barvex_test;
using barvex::ScanLineContext;

namespace {

// Element widths in sixteenths of a sample, `scale` samples per module, from the first bar.
std::vector<int32_t> WidthsOf(const ModuleMatrix& m, int scale) {
    std::vector<int32_t> widths;
    int run = 1;
    for (int c = 1; c <= m.columns; ++c) {
        if (c < m.columns && m.at(c, 0) == m.at(c - 1, 0)) {
            ++run;
            continue;
        }
        widths.push_back(16 * scale * run);
        run = 1;
    }
    if (widths.size() % 2 == 0)
        widths.pop_back();  // light modules after the last bar belong to the quiet zone
    return widths;
}

struct LineResult {
    bool found;
    int type;
    std::string text;
};

LineResult ReadLine(std::vector<int32_t> widths, bool reversed) {
    if (reversed)
        std::reverse(widths.begin(), widths.end());
    ScanLineContext context{};
    context.widths = widths.data();
    context.elementCount = static_cast<int>(widths.size());
    context.leadQuiet = context.trailQuiet = 16 * 3 * 12;
    context.enableMask = 0xFFFFFFFFu;
    LineResult r{barvex::RunSymbologyTable(context) != 0, 0, ""};
    if (r.found) {
        r.type = barvex::ReportedType(context.validatorId);
        r.text.assign(reinterpret_cast<const char*>(context.text), context.length);
    }
    return r;
}

class LinearRows : public ::testing::Test {
protected:
    void SetUp() override {
        int block = 0;
        decConnect(&block);
    }
};

TEST_F(LinearRows, EachSymbologyReadsForwardsAndBackwardsFromItsModules) {
    for (Symbology s : LinearSymbologies())
        for (bool reversed : {false, true}) {
            const std::string payload = SamplePayload(s, 3);
            const LineResult r = ReadLine(WidthsOf(Encode(s, payload), 3), reversed);
            EXPECT_TRUE(r.found) << Name(s) << (reversed ? " reversed" : "");
            EXPECT_EQ(r.text, BarvexText(s, payload)) << Name(s) << (reversed ? " reversed" : "");
            EXPECT_EQ(r.type, BarvexType(s)) << Name(s);
        }
}

}  // namespace
