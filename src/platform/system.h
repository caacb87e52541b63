// What the program entry needs of the platform layer beyond the public seam: the offscreen
// frame target, the program flags it owns and the deferred texture deletion.
#pragma once

#include <cstdint>
#include <string>

struct ImDrawData;

namespace plat::sys {

// Frame target: every frame is rendered into an offscreen framebuffer and then copied to the
// window, so a screenshot of a hidden or covered window is still the real frame.
bool gpuInit();                        // after the GL context exists; false without GL 3.3
void gpuShutdown();
void resizeTarget(int w, int h);       // drawable size in pixels
void beginTarget(float r, float g, float b);  // bind and clear
void presentTarget();                  // copy to the window's framebuffer
void deleteFreedTextures();            // start of every frame

// Fingerprint of a frame's draw data, and whether the GUI library's textures need no upload:
// together they tell an idle frame that would draw exactly what is on screen.
uint64_t drawSignature(const ImDrawData* dd);
bool texturesSettled(const ImDrawData* dd);

void setUiScale(float scale);
void setWakeEvent(unsigned int sdlEventType);
std::string takeScreenshotRequest();   // the pending path, emptied

}  // namespace plat::sys
