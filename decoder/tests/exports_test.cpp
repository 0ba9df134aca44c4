// The shared library as a caller sees it: loaded by path, the five functions
// found by their plain names and called through the documented signatures.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "barvex.h"

namespace {

using ConnectFn = int (*)(const void*);
using SetParameterFn = void (*)(int, int, int, char, char);
using SetTypeFn = void (*)(int);
using RevisionFn = char* (*)(char*);
using DecodeFn = int (*)(int, int, const unsigned char*, DecodeResults*);

class ExportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle_ = dlopen(BARVEX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    template <class Fn>
    Fn Find(const char* name)
    {
        return reinterpret_cast<Fn>(dlsym(handle_, name));
    }
    void* handle_ = nullptr;
};

TEST_F(ExportsTest, FiveFunctionsUnderTheirPlainNamesWorkThroughDlopen)
{
    auto decode = Find<DecodeFn>("decDecodeImage");
    auto connect = Find<ConnectFn>("decConnect");
    auto setParameter = Find<SetParameterFn>("setParameter");
    auto setType = Find<SetTypeFn>("setC1DDecType");
    auto revision = Find<RevisionFn>("decGetAPIRevision");
    ASSERT_NE(decode, nullptr);
    ASSERT_NE(connect, nullptr);
    ASSERT_NE(setParameter, nullptr);
    ASSERT_NE(setType, nullptr);
    ASSERT_NE(revision, nullptr);
    // Internal services stay hidden.
    EXPECT_EQ(dlsym(handle_, "_ZN6barvex13WorkPoolAllocEi"), nullptr);
    EXPECT_EQ(dlsym(handle_, "WorkPoolAlloc"), nullptr);

    // Before any connection: -2 and the record as it was.
    std::vector<unsigned char> image(64 * 48, 255);
    DecodeResults results;
    std::memset(&results, 0x33, sizeof results);
    EXPECT_EQ(decode(64, 48, image.data(), &results), -2);
    EXPECT_EQ(results.count, 0x33333333);

    char buffer[8];
    EXPECT_EQ(revision(buffer), buffer);
    EXPECT_EQ(std::string(buffer, 8), "2.01.000");

    EXPECT_EQ(connect(nullptr), -1);
    setParameter(2, 6, 100, 0, 0);
    setType(0x3FF);
    // No symbol in a blank page: -1 with the record cleared.
    EXPECT_EQ(decode(64, 48, image.data(), &results), -1);
    EXPECT_EQ(results.count, 0);
    EXPECT_EQ(results.length[0], 0);
    int block = 0;
    EXPECT_EQ(connect(&block), 0);
    EXPECT_EQ(decode(64, 48, nullptr, &results), -2);
}

}  // namespace
