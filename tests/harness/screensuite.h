// GoogleTest suites whose tests share one private X server of 1920 x 1080,
// started before the suite's first test and stopped after its last. Tests
// that start the built program use ScreenSuite; tests that build windows in
// this process use InProcessScreenSuite, whose one Qt application draws on
// the suite's server.
#pragma once

#include <QApplication>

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

class InProcessScreenSuite : public ScreenSuite {
protected:
    // Environment the application must see from its start is set before this.
    static void SetUpTestSuite()
    {
        ScreenSuite::SetUpTestSuite();
        if (::testing::Test::HasFatalFailure())
            return;
        qputenv("DISPLAY", server->displayName().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char name[] = "screen_test";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
        ScreenSuite::TearDownTestSuite();
    }

    inline static QApplication* app = nullptr;
};
