// Shared pieces of the renderer's tests: textures without a GPU (made, freed and updated into
// plain memory), a small map, figures with hand-made sheets, and a headless GUI-library frame.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "render/render.h"
#include "support/headless_gui.h"
#include "world/textures.h"

namespace rendertest {

// Textures are ids counting up; dynamic ones remember their last upload.
struct FakeGpu {
    int next = 1;
    int live = 0;
    std::map<ImTextureID, std::vector<uint8_t>> uploads;

    FakeGpu() {
        world::setTextureOps({[this](const uint8_t*, int w, int h) { return make(w, h); },
                              [this](plat::Tex& t) { free(t); }});
        render::setDynamicTexOps({[this](int w, int h) { return make(w, h); },
                                  [this](const plat::Tex& t, const uint8_t* px) {
                                      uploads[t.id].assign(px, px + size_t(t.w) * t.h * 4);
                                  }});
    }
    ~FakeGpu() {
        world::setTextureOps({});
        render::setDynamicTexOps({});
    }
    plat::Tex make(int w, int h) {
        ++live;
        return plat::Tex{static_cast<ImTextureID>(next++), w, h};
    }
    void free(plat::Tex& t) {
        if (t) --live;
        t = {};
    }
};

// A town map of 16 x 16 cells of 8 units, origin (256, 0), bounds the whole picture.
inline std::unique_ptr<world::Map> smallMap(const std::string& kind = "town") {
    auto m = std::make_unique<world::Map>();
    m->name = "test";
    m->kind = kind;
    m->cols = m->rows = 16;
    m->cellSize = 8;
    m->originX = 256;
    m->originY = 0;
    m->pictureWidth = 512;
    m->pictureHeight = 256;
    m->bounds[0] = 0, m->bounds[1] = 0, m->bounds[2] = 512, m->bounds[3] = 256;
    return m;
}

// A sheet of 13 x 4 frames of 52 x 88, every pixel opaque in one colour.
inline std::shared_ptr<world::Sheet> solidSheet(uint8_t r, uint8_t g, uint8_t b, plat::Tex tex) {
    auto s = std::make_shared<world::Sheet>();
    s->width = 52 * 13;
    s->height = 88 * 4;
    s->tex = tex;
    s->ready = true;
    s->pixels.resize(size_t(s->width) * s->height * 4);
    for (size_t i = 0; i < s->pixels.size(); i += 4) {
        s->pixels[i] = r, s->pixels[i + 1] = g, s->pixels[i + 2] = b, s->pixels[i + 3] = 255;
    }
    return s;
}

// A figure standing on the centre of a cell.
inline world::Person figure(world::Map* m, int col, int row, std::shared_ptr<world::Sheet> sheet) {
    world::Person p;
    p.map = m;
    p.cell = {col, row};
    p.sheet = std::move(sheet);
    return p;
}

// A headless GUI-library context with the fonts loaded; frame() starts a new frame.
struct Gui {
    Gui() { testing_gui::startHeadless(800, 600); }
    ~Gui() {
        if (started) ImGui::EndFrame();
        testing_gui::stopHeadless();
    }
    ImDrawList* frame() {
        if (started) ImGui::EndFrame();
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        started = true;
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        return dl;
    }
    bool started = false;
};

}  // namespace rendertest
