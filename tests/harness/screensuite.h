// A GoogleTest suite whose tests share one private X server of 1920 x 1080,
// started before the suite's first test and stopped after its last.
#pragma once

#include <gtest/gtest.h>

#include "xvfbsession.h"

class ScreenSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new xvfb::Server;
        ASSERT_TRUE(server->start(1920, 1080)) << "Xvfb did not start";
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    inline static xvfb::Server* server = nullptr;
};
