#include "interface/fonts.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "imgui.h"
#include "imgui_internal.h"
#include "platform/platform.h"

// Only to check a system face before the GUI library takes it (the library keeps its own copy
// of the rasteriser private).
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
// The rasteriser's own stand-in for the rectangle packer takes a name the library's internal
// header declares for its packer.
#define stbrp_node tc_stbtt_pack_node
#include <stb/stb_truetype.h>
#undef stbrp_node
#pragma GCC diagnostic pop

namespace ui {
namespace {

constexpr float kBaseSize = 16;
constexpr float kShear = 0.16f;  // italic lean: x moves by this share of the height above the line's bottom
constexpr const char* kEllipsis = "\xE2\x80\xA6";

ImFont* gSlots[3] = {nullptr, nullptr, nullptr};

ImVec2 floored(ImVec2 p) { return ImVec2(std::floor(p.x), std::floor(p.y)); }

// Leans every vertex added since `firstVertex` to the right; each line's bottom stays put.
void shear(ImDrawList* dl, int firstVertex, ImVec2 p, float size) {
    if (size <= 0) return;
    for (int i = firstVertex; i < dl->VtxBuffer.Size; ++i) {
        ImDrawVert& v = dl->VtxBuffer[i];
        const float line = std::fmax(std::floor((v.pos.y - p.y) / size - 0.001f), 0.0f);
        const float bottom = p.y + (line + 1) * size;
        v.pos.x += (bottom - v.pos.y) * kShear;
    }
}

// Start of the last UTF-8 character of s (its lead byte), or 0.
size_t lastCharStart(std::string_view s) {
    size_t i = s.size();
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) break;
    }
    return i;
}

// The measures of texts of at least kCachedBytes, by font, size, wrap width (0: one line) and
// the text's bytes. Short texts are measured directly: that costs about what the look-up does.
constexpr size_t kCachedBytes = 64;
constexpr size_t kCacheEntries = 512;

struct MeasureKey {
    const void* context;
    const ImFont* font;
    float size, width;
    uint64_t hash;
    size_t length;
    bool operator==(const MeasureKey&) const = default;
};

struct MeasureKeyHash {
    size_t operator()(const MeasureKey& k) const {
        uint64_t h = k.hash ^ (uint64_t(k.length) * 0x9E3779B97F4A7C15ull);
        h ^= std::hash<const void*>{}(k.font) + (h << 6) + (h >> 2);
        h ^= std::hash<float>{}(k.size) + (h << 6) + (h >> 2);
        h ^= std::hash<float>{}(k.width) + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

std::unordered_map<MeasureKey, ImVec2, MeasureKeyHash> gMeasures;

uint64_t fnv64(std::string_view s) {
    uint64_t h = 14695981039346656037ull;
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// ---------------------------------------------------------------------------------------------
// New glyphs: the GUI library looks a character up the first time a font meets it at a size,
// inside whatever call measures or draws it. Text from other citizens may bring thousands of
// distinct characters at once (a chat of Chinese, Korean and rarer scripts), so each frame lets
// only so many through: kNewWidthsPerFrame widths for laying text out (the library is told to
// read a width without rasterising) and kNewGlyphsPerFrame glyphs rasterised for drawing. The
// rest are laid out and drawn as a placeholder and come in over the next frames.
// The client's own alphabet is not held back: its few hundred characters cost a few
// milliseconds once per font and size, and the interface's first frames need them all at once.
// The atlas keeps every glyph drawn until its texture grows past kAtlasPixels; then, before the
// next frame, every size's glyphs are dropped and the texture repacked small, and what is on
// screen is rasterised again, other citizens' characters within the same allowance.
// ---------------------------------------------------------------------------------------------

constexpr const char* kPlaceholder = "\xE2\x96\xA1";  // WHITE SQUARE, from the symbols face
constexpr ImU16 kNotLookedUp = 0xFFFF;                  // the library's mark in a glyph index

struct Allowance {
    int frame = -1;
    int widths = 0, glyphs = 0;  // taken in that frame
};
Allowance gAllowance;

// Latin-1 and the general punctuation (dashes, quotes, bullets, the ellipsis `fit` adds): the
// letters of the interface's own texts, which the library looks up, and rasterises, as soon as a
// text needs them.
bool ownAlphabet(unsigned c) { return c < 0x100 || (c >= 0x2000 && c < 0x2070); }

// Whether no byte of s has its top bit set, read eight bytes at a time.
bool asciiOnly(std::string_view s) {
    uint64_t bits = 0;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        bits |= word;
    }
    for (; i < s.size(); ++i) bits |= static_cast<unsigned char>(s[i]);
    return (bits & 0x8080808080808080ull) == 0;
}

bool widthKnown(const ImFontBaked* b, unsigned c) {
    return c < unsigned(b->IndexAdvanceX.Size) && b->IndexAdvanceX[int(c)] >= 0;
}
bool glyphKnown(const ImFontBaked* b, unsigned c) {
    return c < unsigned(b->IndexLookup.Size) && b->IndexLookup[int(c)] != kNotLookedUp;
}

// The text as it may be laid out (or drawn) now. Each character beyond the client's own
// alphabet that the font has not yet met at this size is looked up at once while the frame's
// allowance lasts; past it, the character becomes the placeholder in a copy kept in `hold`.
// Returns false when anything was replaced.
bool admit(ImFont* f, float size, std::string_view& s, std::string& hold, bool drawing) {
    // Text of ASCII only, the most of what is measured and drawn, is all the client's own.
    if (asciiOnly(s)) return true;
    const int frame = ImGui::GetFrameCount();
    if (gAllowance.frame != frame) gAllowance = Allowance{frame};
    ImFontBaked* baked = f->GetFontBaked(size);
    if (!baked) return true;
    int& taken = drawing ? gAllowance.glyphs : gAllowance.widths;
    const int allowed = drawing ? kNewGlyphsPerFrame : kNewWidthsPerFrame;
    bool copying = false;
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        unsigned int c = 0;
        const char* next = p + ImTextCharFromUtf8(&c, p, end);
        if (next == p) next = p + 1;  // a zero byte
        bool keep = ownAlphabet(c) || (drawing ? glyphKnown(baked, c) : widthKnown(baked, c));
        if (!keep && taken < allowed) {
            ++taken;
            if (drawing) {
                baked->FindGlyph(ImWchar(c));
            } else {
                // Only these reads skip rasterising. The client's own letters are drawn soon
                // after they are measured, so the library loads them whole; read this way, a
                // face that rounds widths to whole pixels (the built-in one) would measure a
                // character unrounded the first time.
                baked->LoadNoRenderOnLayout = 1;
                baked->GetCharAdvance(ImWchar(c));
                baked->LoadNoRenderOnLayout = 0;
            }
            keep = true;
        }
        if (!keep && !copying) {
            hold.assign(s.data(), p);
            copying = true;
        }
        if (copying) {
            if (keep) hold.append(p, next);
            else hold += kPlaceholder;
        }
        p = next;
    }
    if (copying) s = hold;
    return !copying;
}

// Before each frame of a context: a font atlas grown past kAtlasPixels lets every glyph go and
// is repacked. Between frames no draw list holds a glyph, and the library makes its fonts'
// sizes anew as the frame asks for them.
void trimAtlas(ImGuiContext* context, ImGuiContextHook*) {
    ImFontAtlas* atlas = context->IO.Fonts;
    if (!atlas->Builder || !atlas->TexData) return;
    if (size_t(atlas->TexData->Width) * size_t(atlas->TexData->Height) <= kAtlasPixels) return;
    ImFontAtlasBuildDiscardBakes(atlas, 0);
    atlas->CompactCache();
}

// The size of the text at the width, measured once per font, size, width and text.
ImVec2 measure(int slot, float size, float wrapWidth, std::string_view s) {
    s = shown(s, kDrawnBytes);  // the callers cut already; the hash below never sees more
    ImFont* f = font(slot);
    std::string hold;
    if (s.size() < kCachedBytes) {
        admit(f, size, s, hold, false);
        return f->CalcTextSizeA(size, 1e9f, wrapWidth, s.data(), s.data() + s.size());
    }
    const MeasureKey key{ImGui::GetCurrentContext(), f, size, wrapWidth, fnv64(s), s.size()};
    if (auto found = gMeasures.find(key); found != gMeasures.end()) return found->second;
    // A measure with placeholders in it holds for this frame only.
    if (!admit(f, size, s, hold, false))
        return f->CalcTextSizeA(size, 1e9f, wrapWidth, s.data(), s.data() + s.size());
    if (gMeasures.size() >= kCacheEntries) gMeasures.clear();
    const ImVec2 m = f->CalcTextSizeA(size, 1e9f, wrapWidth, s.data(), s.data() + s.size());
    gMeasures.emplace(key, m);
    return m;
}

}  // namespace

std::string_view shown(std::string_view s, size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    size_t cut = maxBytes;
    // Back to the lead byte of the character that would be split: it and its tail go.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return s.substr(0, cut);
}

static ImFont* addFace(std::string_view asset, bool merge) {
    const std::vector<uint8_t> bytes = plat::readAsset(asset);
    if (bytes.empty()) return nullptr;
    // The atlas frees the buffer with the library's allocator, so it must come from it.
    void* copy = ImGui::MemAlloc(bytes.size());
    std::memcpy(copy, bytes.data(), bytes.size());
    ImFontConfig config;
    config.MergeMode = merge;
    return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(copy, static_cast<int>(bytes.size()),
                                                      kBaseSize, &config);
}

ImFont* addFont(std::string_view asset) { return addFace(asset, false); }

// Other scripts and emoji come from the system's font packages, merged behind each text face
// after the symbols face. The files are mapped, not read: the GUI library builds glyphs on
// demand, so only the pages of glyphs that are drawn come into memory, and start-up does not
// read the 19 MB of Chinese, Japanese and Korean outlines.
namespace {
struct SystemFace {
    const char* path;
    int index;  // the face inside a collection
};
constexpr SystemFace kSystemFaces[] = {
    // Noto Sans CJK, the simplified Chinese face of the collection (all of its faces hold the
    // same ideographs, kana and hangul).
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
    // Monochrome emoji: the GUI library's own rasteriser draws outlines only.
    {"/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf", 0},
};
}  // namespace

// Whether the face opens the way the GUI library's loader will open it: the library frees the
// data of a face it fails to open, which a mapping must never meet.
static bool opens(std::string_view bytes, int index) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12) return false;
    const int offset = stbtt_GetFontOffsetForIndex(data, index);
    stbtt_fontinfo info;
    return offset >= 0 && static_cast<size_t>(offset) < bytes.size() &&
           stbtt_InitFont(&info, data, offset) != 0;
}

static void addSystemFaces() {
    for (const SystemFace& f : kSystemFaces) {
        const std::string_view bytes = plat::mapSystemFile(f.path);
        // Not installed, or not a face: those characters show the replacement glyph.
        if (!opens(bytes, f.index)) continue;
        ImFontConfig config;
        config.MergeMode = true;
        config.FontNo = f.index;
        ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        // Handed over as owned, since the atlas copies data it does not own; then marked as
        // not owned, so the atlas neither copies nor frees the mapping.
        if (!atlas->AddFontFromMemoryTTF(const_cast<char*>(bytes.data()),
                                         static_cast<int>(bytes.size()), kBaseSize, &config))
            continue;
        atlas->Sources.back().FontDataOwnedByAtlas = false;
    }
}

ImFont* loadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    // Symbols the text faces lack (the minus sign, check marks, dots, hearts, notes, boxes)
    // come from a wider face merged behind each of them.
    gSlots[0] = addFont("fonts/NotoSans-Regular.ttf");
    if (gSlots[0]) addFace("fonts/DejaVuSans.ttf", true);
    else gSlots[0] = io.Fonts->AddFontDefault();
    addSystemFaces();
    gSlots[1] = addFont("fonts/Roboto-Medium.ttf");
    if (gSlots[1]) {
        addFace("fonts/DejaVuSans.ttf", true);
        addSystemFaces();
    }
    gSlots[2] = gSlots[0];
    io.FontDefault = gSlots[0];
    ImGuiContextHook trim;
    trim.Type = ImGuiContextHookType_NewFramePre;
    trim.Callback = trimAtlas;
    ImGui::AddContextHook(ImGui::GetCurrentContext(), &trim);
    if (!gSlots[1]) gSlots[1] = gSlots[0];
    return gSlots[0];
}

void resetFonts() {
    gSlots[0] = gSlots[1] = gSlots[2] = nullptr;
    gMeasures.clear();
    gAllowance = Allowance{};
}

ImFont* font(int slot) {
    if (slot >= 0 && slot < 3 && gSlots[slot]) return gSlots[slot];
    return ImGui::GetFont();
}

void text(ImDrawList* dl, int slot, float size, ImVec2 pos, Colour col, std::string_view s) {
    s = shown(s, kDrawnBytes);
    if (s.empty()) return;
    std::string hold;
    admit(font(slot), size, s, hold, true);
    const ImVec2 p = floored(pos);
    const int first = dl->VtxBuffer.Size;
    dl->AddText(font(slot), size, p, col, s.data(), s.data() + s.size());
    if (slot == Italic) shear(dl, first, p, size);
}

void label(ImDrawList* dl, int slot, float size, ImVec2 centre, Colour col, std::string_view s) {
    const float w = textWidth(slot, size, s);
    text(dl, slot, size, ImVec2(centre.x - w / 2, centre.y - 0.55f * size), col, s);
}

float textWidth(int slot, float size, std::string_view s) {
    s = shown(s, kDrawnBytes);
    if (s.empty()) return 0;
    return measure(slot, size, 0, s).x;
}

float wrapped(ImDrawList* dl, int slot, float size, ImVec2 pos, float wrapWidth, Colour col,
              std::string_view s) {
    s = shown(s, kDrawnBytes);
    if (s.empty()) return 0;
    std::string_view drawn = s;
    std::string hold;
    admit(font(slot), size, drawn, hold, true);
    const ImVec2 p = floored(pos);
    const int first = dl->VtxBuffer.Size;
    dl->AddText(font(slot), size, p, col, drawn.data(), drawn.data() + drawn.size(), wrapWidth);
    if (slot == Italic) shear(dl, first, p, size);
    return wrappedHeight(slot, size, wrapWidth, s);
}

float wrappedHeight(int slot, float size, float wrapWidth, std::string_view s) {
    s = shown(s, kDrawnBytes);
    if (s.empty()) return 0;
    return measure(slot, size, wrapWidth, s).y;
}

std::string fit(int slot, float size, float maxWidth, std::string_view s) {
    s = shown(s, kDrawnBytes);
    if (textWidth(slot, size, s) <= maxWidth) return std::string(s);
    // Widths grow with the prefix, so the answer is the longest prefix whose candidate fits.
    // Start just beyond where the measure stops (two more characters for rounding) instead of
    // shortening a long text one character at a time.
    const char* stop = s.data() + s.size();
    const float room = std::fmax(maxWidth - textWidth(slot, size, kEllipsis), 0.0f);
    font(slot)->CalcTextSizeA(size, room, 0, s.data(), s.data() + s.size(), &stop);
    size_t keep = static_cast<size_t>(stop - s.data());
    for (int extra = 0; extra < 2 && keep < s.size(); ++extra) {
        ++keep;
        while (keep < s.size() && (static_cast<unsigned char>(s[keep]) & 0xC0) == 0x80) ++keep;
    }
    std::string head(s.substr(0, keep));
    if (keep == s.size()) head.resize(lastCharStart(head));
    for (;;) {
        std::string candidate = head + kEllipsis;
        if (textWidth(slot, size, candidate) <= maxWidth) return candidate;
        if (head.empty()) return {};
        head.resize(lastCharStart(head));
    }
}

}  // namespace ui
