// The main of every unit-test program. libcurl is started here, on the main thread before any
// test starts a thread, and the network layer is stopped before the program returns, so no
// real-time thread is still inside libcurl while the exit handlers run.
#include <gtest/gtest.h>

#include "network/net.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    plat::httpInit();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    net::shutdown();
    return result;
}
