// Native text input: the edited text of the focused field.
#include "platform/platform.h"

namespace plat {

void textBegin(const std::string&, int) {}
void textEnd() {}
bool textPoll(std::string&, bool& submitted) {
    submitted = false;
    return false;
}
void pumpText() {}
void textEvent(const void*) {}

}  // namespace plat
