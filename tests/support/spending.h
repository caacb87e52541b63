// A button that spends, checked the same way in every panel: it waits for its answer.
#pragma once

#include <functional>

namespace testing_spending {

// With the channel stopped, so that what is sent waits in its queue, and the queue empty: `tap`
// (true when it found the button) sends one message; ten minutes on, a second tap sends
// nothing; after `answer`, and again after `balances` when given, a tap sends one more; once
// the channel has dropped the queue (its refusal), the button is back at once.
void expectWaitsForItsAnswer(const std::function<bool()>& tap, const std::function<void()>& answer,
                             const std::function<void()>& balances = {});

}  // namespace testing_spending
