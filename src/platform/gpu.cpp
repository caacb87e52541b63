// OpenGL 3.3 side of the platform: the window and offscreen frame targets, RGBA8 textures with deferred
// deletion, the blend and sampler switches inserted into draw lists, and PNG screenshots.
//
//   [SECTION] Frame target
//   [SECTION] Textures
//   [SECTION] Draw-list switches
//   [SECTION] Screenshot
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <vector>

#include "imgui.h"
#include "platform/platform.h"
#include "platform/system.h"

#include <zlib.h>

#include <cstdlib>

// Screenshots deflate with zlib at its fastest level: stb's own deflate takes a large share of
// a second for one full frame.
namespace {
unsigned char* deflateFast(unsigned char* data, int len, int* outLen, int) {
    uLongf size = compressBound(static_cast<uLong>(len));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out || compress2(out, &size, data, static_cast<uLong>(len), 1) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLen = static_cast<int>(size);
    return out;
}
}  // namespace
#define STBIW_ZLIB_COMPRESS deflateFast
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace plat {
namespace {

GLuint gFbo = 0;
GLuint gColour = 0;
int gW = 0;
int gH = 0;
GLuint gLinear = 0;
GLuint gNearest = 0;
// Deleted at the start of the next frame. Never destroyed itself: owners of textures that are
// torn down at exit may still hand theirs in.
std::vector<GLuint>& gFreed = *new std::vector<GLuint>;
int64_t gLiveTextures = 0;   // made by createTex and not yet deleted
FrameStats gFrames;          // since the last takeFrameStats

GLuint glId(ImTextureID id) { return static_cast<GLuint>(id); }

void makeSampler(GLuint& s, GLint filter) {
    glGenSamplers(1, &s);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void blendMultiply(const ImDrawList*, const ImDrawCmd*) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
}

void blendAdditive(const ImDrawList*, const ImDrawCmd*) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
}

void samplerNearest(const ImDrawList*, const ImDrawCmd*) { glBindSampler(0, gNearest); }
void samplerLinear(const ImDrawList*, const ImDrawCmd*) { glBindSampler(0, gLinear); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Frame target
// ---------------------------------------------------------------------------------------------

namespace sys {

bool gpuInit() {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33) return false;
    makeSampler(gLinear, GL_LINEAR);
    makeSampler(gNearest, GL_NEAREST);
    return true;
}

void gpuShutdown() {
    deleteFreedTextures();
    if (gFbo) glDeleteFramebuffers(1, &gFbo);
    if (gColour) glDeleteRenderbuffers(1, &gColour);
    if (gLinear) glDeleteSamplers(1, &gLinear);
    if (gNearest) glDeleteSamplers(1, &gNearest);
    gFbo = gColour = gLinear = gNearest = 0;
}

void resizeTarget(int w, int h) {
    if (w > 0 && h > 0) {
        gW = w;
        gH = h;
    }
}

void beginTarget(float r, float g, float b, bool offscreen) {
    if (offscreen) {
        // Made on the first screenshot and remade when the window's size has changed since.
        static int madeW = 0, madeH = 0;
        if (!gFbo) glGenFramebuffers(1, &gFbo);
        if (!gColour) glGenRenderbuffers(1, &gColour);
        if (madeW != gW || madeH != gH) {
            glBindRenderbuffer(GL_RENDERBUFFER, gColour);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, gW, gH);
            glBindFramebuffer(GL_FRAMEBUFFER, gFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gColour);
            madeW = gW;
            madeH = gH;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? gFbo : 0);
    glViewport(0, 0, gW, gH);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void deleteFreedTextures() {
    if (gFreed.empty()) return;
    glDeleteTextures(static_cast<GLsizei>(gFreed.size()), gFreed.data());
    for (GLuint id : gFreed) textureDeleted(static_cast<ImTextureID>(id));
    gLiveTextures -= static_cast<int64_t>(gFreed.size());
    gFreed.clear();
}

void noteFrame(double cpuMs, double wallMs) {
    ++gFrames.frames;
    gFrames.worstCpuMs = std::max(gFrames.worstCpuMs, cpuMs);
    gFrames.worstWallMs = std::max(gFrames.worstWallMs, wallMs);
}

}  // namespace sys

// ---------------------------------------------------------------------------------------------
// [SECTION] Textures
// ---------------------------------------------------------------------------------------------

namespace {

Tex createTex(const uint8_t* rgba, int w, int h) {
    if (w <= 0 || h <= 0) return {};
    std::vector<uint8_t> zeros;
    if (!rgba) {
        zeros.assign(static_cast<size_t>(w) * h * 4, 0);
        rgba = zeros.data();
    }
    GLint last = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
    GLuint id = 0;
    glGenTextures(1, &id);
    if (!id) return {};
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const bool ok = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last));
    if (!ok) {
        glDeleteTextures(1, &id);
        return {};
    }
    sys::textureWritten(static_cast<ImTextureID>(id));
    ++gLiveTextures;
    return Tex{static_cast<ImTextureID>(id), w, h};
}

}  // namespace

Tex makeTex(const uint8_t* rgba, int w, int h) {
    if (!rgba) return {};
    return createTex(rgba, w, h);
}

Tex makeDynamicTex(int w, int h) { return createTex(nullptr, w, h); }

FrameStats takeFrameStats() {
    FrameStats out = gFrames;
    out.textures = gLiveTextures;
    gFrames = FrameStats{};
    return out;
}

void updateTex(const Tex& t, const uint8_t* rgba) {
    if (!t || !rgba) return;
    GLint last = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
    glBindTexture(GL_TEXTURE_2D, glId(t.id));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.w, t.h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last));
    sys::textureWritten(t.id);
}

void freeTex(Tex& t) {
    if (t) gFreed.push_back(glId(t.id));
    t = Tex{};
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Draw-list switches
// ---------------------------------------------------------------------------------------------

void setBlend(ImDrawList* dl, int mode) {
    if (!dl) return;
    if (mode == BlendNormal) {
        // The renderer's own state set-up restores normal alpha blending and the texture's
        // own sampling.
        dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    } else if (mode == BlendMultiply) {
        dl->AddCallback(blendMultiply, nullptr);
    } else {
        dl->AddCallback(blendAdditive, nullptr);
    }
}

void setSampler(ImDrawList* dl, bool nearest) {
    if (!dl) return;
    dl->AddCallback(nearest ? samplerNearest : samplerLinear, nullptr);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Screenshot
// ---------------------------------------------------------------------------------------------

void screenshot(const std::string& path) {
    if (!gFbo || gW <= 0 || gH <= 0) return;
    std::vector<uint8_t> px(static_cast<size_t>(gW) * gH * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, gW, gH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // OpenGL rows run from the bottom; the file's run from the top.
    const size_t stride = static_cast<size_t>(gW) * 4;
    std::vector<uint8_t> rows(px.size());
    for (int y = 0; y < gH; ++y) {
        const uint8_t* src = px.data() + static_cast<size_t>(gH - 1 - y) * stride;
        uint8_t* dst = rows.data() + static_cast<size_t>(y) * stride;
        for (size_t i = 0; i < stride; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = 255;
        }
    }
    // Unfiltered rows: the writer skips trying five filters on every row, and the files read
    // back quickly wherever screenshots are checked.
    stbi_write_force_png_filter = 0;
    int len = 0;
    unsigned char* png = stbi_write_png_to_mem(rows.data(), static_cast<int>(stride), gW, gH, 4, &len);
    if (!png) return;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(png, 1, static_cast<size_t>(len), f);
        std::fclose(f);
    }
    STBIW_FREE(png);
}

}  // namespace plat
