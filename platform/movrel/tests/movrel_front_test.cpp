// The layer as the program links it: FFmpeg and the recorder engine stay out
// of the process until the first call, which loads them and reaches the
// engine's own definition of the call.
#include "movrel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

bool mapped(const std::string& library)
{
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(library) != std::string::npos;
}

}  // namespace

TEST(MovrelFront, EngineAndFfmpegLoadAtTheFirstCall)
{
    EXPECT_FALSE(mapped("libmovrel_engine.so"));
    EXPECT_FALSE(mapped("libavcodec.so"));

    // Without a GUI application the engine refuses the PDF: its answer came back.
    EXPECT_FALSE(Movrel_PDF("/nonexistent.png", "/tmp/never.pdf"));
    EXPECT_TRUE(mapped("libmovrel_engine.so"));
    EXPECT_TRUE(mapped("libavcodec.so"));

    Movrel_Audio_uninit();
    EXPECT_EQ(Movrel_Audio_Count(), 0);
    EXPECT_EQ(Movrel_Audio_getName(0), std::string());
}
