// The draw fingerprint compiled once more for these tests, with the GUI library's assertions on
// and made to throw: a release build compiles them out and a debug client aborts on them, so a
// test of the fingerprint sees here what a debug client would. This copy stands in for the
// platform library's, which the linker then leaves out: it takes a library's file only for what
// is still missing, and this one defines all of it.
#include <stdexcept>

#define IM_ASSERT(expr) ((expr) ? (void)0 : throw std::logic_error("GUI library assertion: " #expr))
#include "platform/draw_signature.cpp"
