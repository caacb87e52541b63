#include "support/spending.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "game/state.h"
#include "network/net.h"

namespace testing_spending {

void expectWaitsForItsAnswer(const std::function<bool()>& tap, const std::function<void()>& answer,
                             const std::function<void()>& balances) {
    ASSERT_TRUE(tap());
    EXPECT_EQ(net::rtUnsent(), 1u);
    game::state.now += 600000;
    ASSERT_TRUE(tap());
    EXPECT_EQ(net::rtUnsent(), 1u) << "no answer yet: nothing more, however long";
    answer();
    ASSERT_TRUE(tap());
    EXPECT_EQ(net::rtUnsent(), 2u) << "answered: the button is back";
    if (balances) {
        balances();
        ASSERT_TRUE(tap());
        EXPECT_EQ(net::rtUnsent(), 3u) << "new balances answer too";
    }
    net::rtStop();  // the queued texts are dropped: the channel refused them
    ASSERT_TRUE(tap());
    EXPECT_EQ(net::rtUnsent(), 1u) << "refused: back at once";
}

}  // namespace testing_spending
