// Several threads decoding at once get what one thread gets.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "barvex.h"
#include "corpus.h"

namespace {

using namespace barvex_test;
using Found = std::set<std::pair<int, std::string>>;

Found Decode(const GreyImage& image)
{
    // Local to the call, so threads never share a result record.
    DecodeResults results;
    Found found;
    if (decDecodeImage(image.width, image.height, image.pixels.data(), &results) != BARVEX_DECODE_FOUND)
        return found;
    // The set ignores the order of results, and the explicit length keeps zero bytes inside a
    // text.
    for (int i = 0; i < results.count; ++i)
        found.emplace(results.type[i], std::string(reinterpret_cast<const char*>(results.text[i]), results.length[i]));
    return found;
}

TEST(ConcurrentDecode, ThreadsDecodingAtOnceGetTheSingleThreadResults)
{
    int block = 0;
    // Connecting and setting parameters happen once, before any thread starts.
    ASSERT_EQ(decConnect(&block), 0);
    setParameter(1, 6, 100, 0, 0);  // every reader
    std::vector<GreyImage> images;
    for (Symbology s : {Symbology::Qr, Symbology::DataMatrixDmtx, Symbology::Code128, Symbology::Ean13})
        for (const Sample& sample : MakeSamples(s, StandardDistortions()[0], 2))
            images.push_back(sample.image);
    std::vector<Found> expected;
    for (const GreyImage& image : images) {
        expected.push_back(Decode(image));
        // An empty expectation would let threads that find nothing pass.
        ASSERT_FALSE(expected.back().empty());
    }

    constexpr int kThreads = 4, kRounds = 3;
    // Sized up front, so each thread appends only to its own element and the outer vector never
    // moves.
    std::vector<std::vector<Found>> got(kThreads);
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while threads run.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread starts at another picture, so different readers overlap.
            for (size_t k = 0; k < kRounds * images.size(); ++k)
                got[t].push_back(Decode(images[(k + t) % images.size()]));
        });
    // All threads must finish before got is read.
    for (std::thread& thread : threads)
        thread.join();
    // Uses the same index as the threads did: with 8 images, thread 3's call 6 decoded image 1.
    for (int t = 0; t < kThreads; ++t)
        for (size_t k = 0; k < got[t].size(); ++k)
            EXPECT_EQ(got[t][k], expected[(k + t) % images.size()]) << "thread " << t << ", call " << k;
}

}  // namespace
