#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "interface/colours.h"
#include "interface/fonts.h"
#include "imgui_internal.h"
#include "platform/platform.h"
#include "kit.h"

namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

TEST(Fonts, WithoutTheFontAssetsEverySlotHoldsTheBuiltInFont) {
    kit::Kit k;  // unit tests embed no assets
    ImFont* f = ui::font(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ui::font(1), f);
    EXPECT_EQ(ui::font(2), f);
    EXPECT_EQ(ImGui::GetIO().FontDefault, f);
    EXPECT_EQ(ui::addFont("fonts/no-such-face.ttf"), nullptr);
}

// Other citizens' text in Chinese, Japanese and Korean, and symbols, draws with real glyphs
// from the system faces merged behind the text faces, never with the replacement glyph.
TEST(Fonts, OtherScriptsHaveTheirOwnGlyphs) {
    kit::Kit k;
    if (plat::mapSystemFile("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc").empty())
        GTEST_SKIP() << "fonts-noto-cjk is not installed (scripts/setup installs it)";
    for (int slot : {0, 1}) {
        ImFontBaked* baked = ui::font(slot)->GetFontBaked(16);
        ASSERT_NE(baked, nullptr);
        // 你 好, あ, 한, ☺ (U+263A), ♫ (U+266B) and 😀 (U+1F600).
        for (ImWchar c : {ImWchar(0x4F60), ImWchar(0x597D), ImWchar(0x3042), ImWchar(0xD55C),
                          ImWchar(0x263A), ImWchar(0x266B), ImWchar(0x1F600)}) {
            const ImFontGlyph* g = baked->FindGlyphNoFallback(c);
            ASSERT_NE(g, nullptr) << "slot " << slot << " U+" << std::hex << c;
            EXPECT_EQ(g->Codepoint, c);
            EXPECT_TRUE(g->Visible);
        }
    }
    // "你好 😀" measures as three wide glyphs and a space, not as replacement marks.
    EXPECT_GT(ui::textWidth(0, 16, "\xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x98\x80"), 40);
}

TEST(Text, MeasuresAndDrawsNothingForEmptyText) {
    kit::Kit k;
    EXPECT_EQ(ui::textWidth(0, 16, ""), 0);
    EXPECT_GT(ui::textWidth(0, 16, "abc"), 0);
    EXPECT_GT(ui::textWidth(0, 32, "abc"), ui::textWidth(0, 16, "abc"));
    EXPECT_EQ(ui::wrappedHeight(0, 16, 100, ""), 0);
    ui::text(k.dl, 0, 16, ImVec2(0, 0), ui::ink, "");
    EXPECT_EQ(ui::wrapped(k.dl, 0, 16, ImVec2(0, 0), 100, ui::ink, ""), 0);
    EXPECT_EQ(k.dl->VtxBuffer.Size, 0);
}

// Server text is cut on a whole UTF-8 character: "é" is 2 bytes, "€" 3, "😀" 4.
TEST(Text, ShownCutsOnAWholeCharacter) {
    const struct {
        std::string text;
        size_t max;
        std::string cut;
    } cases[] = {
        {"hello", 5, "hello"},          {"hello", 3, "hel"},
        {"h\xC3\xA9llo", 2, "h"},       {"h\xC3\xA9llo", 3, "h\xC3\xA9"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 4, "\xE2\x82\xAC"}, {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80x", 3, ""},   {"\xF0\x9F\x98\x80x", 4, "\xF0\x9F\x98\x80"},
        {"", 0, ""},                    {"abc", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::shown(c.text, c.max), c.cut) << c.text << " " << c.max;

    // 16 MB of a 3-byte character: the cut is within the bound and ends on a whole character.
    std::string huge;
    for (size_t i = 0; i < (size_t(16) << 20) / 3; ++i) huge += "\xE2\x82\xAC";
    const std::string_view cut = ui::shown(huge);
    EXPECT_LE(cut.size(), ui::kShownBytes);
    EXPECT_GT(cut.size(), ui::kShownBytes - 3);
    EXPECT_EQ(cut.size() % 3, 0u);
    EXPECT_EQ(cut.data(), huge.data());  // a view, not a copy
}

// Measures are kept by text, width and size: texts of one length but other bytes, and one text
// at other widths, are measured apart.
TEST(Text, KeptMeasuresAreKeyedByTextWidthAndSize) {
    kit::Kit k;
    // The built-in font is monospaced: the same length with a line break is narrower.
    const std::string wide(100, 'a'), narrow = std::string(50, 'a') + "\n" + std::string(49, 'a');
    for (int pass = 0; pass < 2; ++pass) {  // the second pass reads what the first kept
        EXPECT_LT(ui::textWidth(0, 16, narrow), ui::textWidth(0, 16, wide));
        EXPECT_LT(ui::textWidth(0, 16, narrow), ui::textWidth(0, 32, narrow));
        std::string words;
        for (int i = 0; i < 20; ++i) words += "word ";
        EXPECT_FLOAT_EQ(ui::wrappedHeight(0, 16, 1e6f, words), 16);
        EXPECT_GT(ui::wrappedHeight(0, 16, 60, words), 16 * 5);
    }
}

TEST(Text, WrapsAtTheWidth) {
    kit::Kit k;
    const std::string word = "word ";
    std::string s;
    for (int i = 0; i < 20; ++i) s += word;
    const float one = ui::wrappedHeight(0, 16, 1e6f, s);
    EXPECT_FLOAT_EQ(one, 16);
    const float w = ui::textWidth(0, 16, "word word word");
    const float h = ui::wrappedHeight(0, 16, w + 1, s);
    EXPECT_FLOAT_EQ(h, 16 * 7);  // three words a line, twenty words
    EXPECT_FLOAT_EQ(ui::wrapped(k.dl, 0, 16, ImVec2(3.7f, 5.2f), w + 1, ui::ink, s), h);
    float top = 1e9f, bottom = -1e9f;
    for (const ImDrawVert& v : k.dl->VtxBuffer) {
        top = std::min(top, v.pos.y);
        bottom = std::max(bottom, v.pos.y);
    }
    EXPECT_GE(top, 5);                  // drawn from the floored position
    EXPECT_LE(bottom, 5 + h);
}

TEST(Text, LabelCentresOnThePointWithTheTopAtPointFiveFiveOfTheSize) {
    kit::Kit k;
    ui::label(k.dl, 1, 20, ImVec2(100, 100), ui::ink, "Hi");
    float x0 = 1e9f, x1 = -1e9f;
    for (const ImDrawVert& v : k.dl->VtxBuffer) x0 = std::min(x0, v.pos.x), x1 = std::max(x1, v.pos.x);
    EXPECT_NEAR((x0 + x1) / 2, 100, 2.5f);
    // Same text drawn by ui::text at the computed corner gives the same vertices.
    const int n = k.dl->VtxBuffer.Size;
    const float w = ui::textWidth(1, 20, "Hi");
    ui::text(k.dl, 1, 20, ImVec2(100 - w / 2, 100 - 11), ui::ink, "Hi");
    ASSERT_EQ(k.dl->VtxBuffer.Size, 2 * n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(k.dl->VtxBuffer[i].pos.x, k.dl->VtxBuffer[n + i].pos.x);
        EXPECT_EQ(k.dl->VtxBuffer[i].pos.y, k.dl->VtxBuffer[n + i].pos.y);
    }
}

TEST(Text, ItalicLeansEachLineAboveItsOwnBottom) {
    kit::Kit k;
    const float size = 16;
    const ImVec2 at(10.6f, 20.4f);  // sheared around the floored (10, 20)
    ui::wrapped(k.dl, 0, size, at, 1e6f, ui::ink, "AB\nAB");
    const int n = k.dl->VtxBuffer.Size;
    ui::wrapped(k.dl, 2, size, at, 1e6f, ui::ink, "AB\nAB");
    ASSERT_EQ(k.dl->VtxBuffer.Size, 2 * n);
    for (int i = 0; i < n; ++i) {
        const ImDrawVert& plain = k.dl->VtxBuffer[i];
        const ImDrawVert& lean = k.dl->VtxBuffer[n + i];
        const float line = std::max(std::floor((plain.pos.y - 20) / size - 0.001f), 0.0f);
        const float bottom = 20 + (line + 1) * size;
        EXPECT_FLOAT_EQ(lean.pos.y, plain.pos.y);
        EXPECT_NEAR(lean.pos.x - plain.pos.x, (bottom - plain.pos.y) * 0.16f, 1e-3);
    }
}

TEST(Text, FitShortensByWholeCharactersAndAddsTheEllipsis) {
    kit::Kit k;
    const float ell = ui::textWidth(0, 16, kEllipsis);
    const float a = ui::textWidth(0, 16, "a" + kEllipsis);
    const std::string aeb = "a\xC3\xA9" "b";
    struct Case {
        std::string text;
        float width;
        std::string want;
    } cases[] = {
        {"abc", 1000, "abc"},
        {"", -5, ""},
        {aeb, a, "a" + kEllipsis},          // never splits the two-byte e-acute
        {aeb, ell, kEllipsis},
        {aeb, ell - 0.5f, ""},
        {"abc", ui::textWidth(0, 16, "abc"), "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::fit(0, 16, c.width, c.text), c.want) << c.text << " in " << c.width;
    }
}

TEST(Text, FitOfALongTextMatchesShorteningOneCharacterAtATime) {
    kit::Kit k;
    std::string s;
    for (int i = 0; i < 300; ++i) s += (i % 7 == 0) ? "\xC3\xA9 " : "mi";
    for (float width : {5.0f, 40.0f, 123.5f, 400.0f}) {
        std::string slow = s;
        std::string want;
        for (;;) {
            size_t n = slow.size();
            while (n > 0 && (static_cast<unsigned char>(slow[--n]) & 0xC0) == 0x80) {
            }
            slow.resize(n);
            if (ui::textWidth(0, 16, slow + kEllipsis) <= width) {
                want = slow + kEllipsis;
                break;
            }
            if (slow.empty()) break;
        }
        EXPECT_EQ(ui::fit(0, 16, width, s), want) << width;
    }
}

// Characters new to a font at a size: a frame reads at most kNewWidthsPerFrame widths to lay
// text out and rasterises at most kNewGlyphsPerFrame glyphs to draw it; the others stand as a
// placeholder and come in over the next frames, and a measure taken with placeholders in it is
// not kept. Whether the system faces hold the syllables or not, every first look-up counts.
TEST(Text, NewGlyphsComeInAFewAFrame) {
    kit::Kit k;
    constexpr int kCount = 600;  // one chat line of distinct Hangul syllables
    std::string line;
    for (int i = 0; i < kCount; ++i) {
        const unsigned c = 0xAC00 + unsigned(i);
        line += char(0xE0 | (c >> 12));
        line += char(0x80 | ((c >> 6) & 0x3F));
        line += char(0x80 | (c & 0x3F));
    }
    const float size = 15;
    // How many of the line's characters the font has rasterised, and has the width of.
    auto known = [&](bool glyphs) {
        ImFontBaked* b = ui::font(0)->GetFontBaked(size);
        int n = 0;
        for (int i = 0; i < kCount; ++i) {
            const int c = 0xAC00 + i;
            n += glyphs ? c < b->IndexLookup.Size && b->IndexLookup[c] != 0xFFFF
                        : c < b->IndexAdvanceX.Size && b->IndexAdvanceX[c] >= 0;
        }
        return n;
    };
    int frames = 0;
    for (int glyphs = 0, widths = 0; glyphs < kCount && frames < 50; ++frames) {
        k.frame(0, 0, false);
        ui::wrapped(k.dl, 0, size, ImVec2(0, 0), 400, ui::ink, line);
        const int g = known(true), w = known(false);
        EXPECT_EQ(g - glyphs, std::min(ui::kNewGlyphsPerFrame, kCount - glyphs)) << frames;
        EXPECT_LE(w - widths, ui::kNewGlyphsPerFrame + ui::kNewWidthsPerFrame) << frames;
        glyphs = g;
        widths = w;
    }
    EXPECT_EQ(frames, (kCount + ui::kNewGlyphsPerFrame - 1) / ui::kNewGlyphsPerFrame);
    // All in: the kept measure is the line's own, not the one laid out with placeholders.
    const ImVec2 whole = ui::font(0)->CalcTextSizeA(size, 1e9f, 0, line.data(), line.data() + line.size());
    EXPECT_FLOAT_EQ(ui::textWidth(0, size, line), whole.x);
}

// The client's own alphabet never waits for the allowance: in a fresh atlas, after a chat of
// never-seen Chinese has spent the frame's widths and glyphs, the sign-up form's texts, printable
// ASCII, Latin-1 and the general punctuation are laid out with their own widths and drawn with
// their own glyphs in that same frame, at a small and a large size. The chat's characters past
// the allowance still stand as the placeholder.
TEST(Text, TheClientsOwnAlphabetNeverWaitsForTheAllowance) {
    kit::Kit k;
    if (plat::mapSystemFile("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc").empty())
        GTEST_SKIP() << "fonts-noto-cjk is not installed (scripts/setup installs it)";
    // Room for every glyph of the frame: a texture that grew would leave the texture
    // coordinates drawn before it apart from the glyphs' own.
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->TexMinWidth = atlas->TexMinHeight = 1024;
    atlas->CompactCache();
    const ImTextureData* texture = atlas->TexData;

    const auto utf8 = [](unsigned c) {
        char bytes[5];
        return std::string(bytes, size_t(ImTextCharToUtf8(bytes, c)));
    };
    constexpr int kChat = 200;
    std::string chat;
    for (int i = 0; i < kChat; ++i) chat += utf8(0x4E00 + unsigned(i));
    std::string ascii, latin1;
    for (unsigned c = 0x20; c < 0x7F; ++c) ascii += utf8(c);
    for (unsigned c = 0xA0; c < 0x100; ++c) latin1 += utf8(c);
    const std::string own[] = {
        "TamberCity", "A little town, and everyone in it.", "New citizen", "Sign in", "Name",
        "Your citizen's name", "Password", "8 characters or more", "I'm 13 or older",
        "I've read and accept the Privacy Notice", "Read the Privacy Notice",
        "Names are 3 to 16 letters, numbers or underscores. Pick a password you don't use "
        "anywhere else.",
        "Become a citizen", "A TeamTamber game \u00b7 127.0.0.1", "https://\u2026",
        "\u2014 \u2018quoted\u2019 \u201cquoted\u201d \u2022", ascii, latin1,
    };
    // The placeholder quads among the glyph quads drawn from vertex `first` on.
    const auto placeholders = [&](int first, float size) {
        const ImFontGlyph* box = ui::font(0)->GetFontBaked(size)->FindGlyph(0x25A1);
        EXPECT_EQ(unsigned(box->Codepoint), 0x25A1u);
        int n = 0;
        for (int i = first; i < k.dl->VtxBuffer.Size; i += 4)
            n += k.dl->VtxBuffer[i].uv.x == box->U0 && k.dl->VtxBuffer[i].uv.y == box->V0;
        return n;
    };

    // Everything is drawn wrapped inside the 800-pixel display: glyphs beyond it are culled.
    k.frame(0, 0, false);
    ui::wrapped(k.dl, 0, 15, ImVec2(0, 0), 400, ui::ink, chat);  // measured too: widths spent
    EXPECT_EQ(placeholders(0, 15), kChat - ui::kNewGlyphsPerFrame);
    for (const float size : {13.0f, 28.0f}) {
        for (const std::string& s : own) {
            const float width = ui::textWidth(0, size, s);
            EXPECT_FLOAT_EQ(width, ui::font(0)->CalcTextSizeA(size, 1e9f, 0, s.data(),
                                                              s.data() + s.size()).x)
                << s << " at " << size;
            const int first = k.dl->VtxBuffer.Size;
            ui::wrapped(k.dl, 0, size, ImVec2(0, 200), 760, ui::ink, s);
            EXPECT_EQ(placeholders(first, size), 0) << s << " at " << size;
        }
    }
    ASSERT_EQ(atlas->TexData, texture) << "the texture grew in the frame";
}

// The atlas grows with the glyphs drawn; once its texture is past kAtlasPixels, every glyph is
// dropped before the next frame and the texture starts small again.
TEST(Text, TheFontAtlasIsTrimmedOnceItGrowsPastItsBound) {
    kit::Kit k;
    std::string letters;  // 64 letters of the built-in font
    for (unsigned c = 0x41; c < 0x41 + 26; ++c) letters += char(c);
    for (unsigned c = 0x61; c < 0x61 + 26; ++c) letters += char(c);
    for (unsigned c = 0x30; c < 0x30 + 10; ++c) letters += char(c);
    letters += "#&";
    const auto texels = [] {
        const ImTextureData* t = ImGui::GetIO().Fonts->TexData;
        return size_t(t->Width) * size_t(t->Height);
    };
    bool grewPast = false;
    for (int frame = 0; frame < 6; ++frame) {
        k.frame(0, 0, false);
        EXPECT_LE(texels(), ui::kAtlasPixels) << "at the start of frame " << frame;
        // Every size so far, and a new one: 64 new glyphs a frame of about 150 by 300 texels,
        // while the sizes drawn before stay in use.
        for (int i = 0; i <= frame; ++i)
            ui::text(k.dl, 0, 300 + 4.0f * float(i), ImVec2(0, 0), ui::ink, letters);
        grewPast = grewPast || texels() > ui::kAtlasPixels;
    }
    EXPECT_TRUE(grewPast);
    // What is drawn after a trim is rasterised again.
    k.frame(0, 0, false);
    const int before = k.dl->VtxBuffer.Size;
    ui::text(k.dl, 0, 16, ImVec2(0, 0), ui::ink, "abc");
    EXPECT_EQ(k.dl->VtxBuffer.Size - before, 3 * 4);
}

TEST(Colours, PackedOrderAndArithmetic) {
    EXPECT_EQ(ui::rgb(0x17B566, 255), ui::green);
    EXPECT_EQ(ui::hexColour("#17B566", 1), 0xFF66B517u);
    EXPECT_EQ(ui::hexColour("17b566", 1), 0xFF66B517u);
    EXPECT_EQ(ui::hexColour("#17B566", 1.5f), 0xFF66B517u);
    EXPECT_EQ(ui::hexColour("#17B566", -1), 0x0066B517u);
    EXPECT_EQ(ui::hexColour("#zz", 1), 0xFF000000u);
    EXPECT_EQ(ui::hexColour("#12x", 1), ui::rgb(0x12, 255));  // stops at the first non-digit
    EXPECT_EQ(ui::fade(0xFF1C1516, 0.5f), 0x7F1C1516u);
    EXPECT_EQ(ui::fade(0x80FFFFFF, 3), 0xFFFFFFFFu);
    EXPECT_EQ(ui::mix(0x00000000, 0xFFFFFFFF, 0.5f), 0x7F7F7F7Fu);
    EXPECT_EQ(ui::mix(ui::green, ui::ink, 0), ui::green);
    EXPECT_EQ(ui::mix(ui::green, ui::ink, 1), ui::ink);
}

}  // namespace
