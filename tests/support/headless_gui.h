// A GUI-library context without a window or back end, for tests and benchmarks that build draw
// lists: the interface fonts loaded, textures taken as uploaded by a renderer.
#pragma once

struct ImGuiContext;

namespace testing_gui {

ImGuiContext* startHeadless(float width, float height);  // the new, current context
void stopHeadless();                                      // destroys the current context

}  // namespace testing_gui
