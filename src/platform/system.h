// What the program entry needs of the platform layer beyond the public seam: the offscreen
// frame target, the program flags it owns and the deferred texture deletion.
#pragma once

#include <cstdint>
#include <string>

#include "imgui.h"

struct ImDrawData;

namespace plat::sys {

// Frame target: frames are drawn into the window; a frame to be saved as a screenshot is also
// drawn into an offscreen framebuffer, whose pixels are the real frame even when the window is
// hidden or covered (the window's own are then undefined).
bool gpuInit();                        // after the GL context exists; false without GL 3.3
void gpuShutdown();
void resizeTarget(int w, int h);       // drawable size in pixels
void beginTarget(float r, float g, float b, bool offscreen);  // bind and clear
void deleteFreedTextures();            // start of every frame
void noteFrame(double cpuMs, double wallMs);  // a drawn frame's cost, for takeFrameStats

// Fingerprint of a frame's draw data, and whether the GUI library's textures need no upload:
// together they tell an idle frame that would draw exactly what is on screen.
uint64_t drawSignature(const ImDrawData* dd);
bool texturesSettled(const ImDrawData* dd);
// The texture's content was written (made, or updated in place) / its name was deleted: the
// fingerprint of draw data using it changes, so an idle frame showing it is drawn again.
void textureWritten(ImTextureID id);
void textureDeleted(ImTextureID id);

void setUiScale(float scale);
void setWakeEvent(unsigned int sdlEventType);
bool takeWake(unsigned int sdlEventType);  // true for the wake event, which is then taken
std::string takeScreenshotRequest();   // the pending path, emptied

}  // namespace plat::sys
