// The native text input: what is typed or pasted reaches the edited text as UTF-8, through the
// GUI library's input queue and the frame's pump as in the client.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "imgui.h"
#include "platform/platform.h"
#include "support/dummy_video.h"
#include "support/headless_gui.h"

namespace {

struct Gui {
    Gui() {
        testing_gui::startHeadless(400, 300);
        ImGui::GetIO().ConfigInputTrickleEventQueue = false;
    }
    ~Gui() {
        if (inFrame) ImGui::EndFrame();
        plat::textEnd(turn);
        testing_gui::stopHeadless();
    }
    void begin(const std::string& text = "", int kind = 0) { turn = plat::textBegin(text, kind); }
    // One frame: the events queued before it apply, then `extra` goes straight into the
    // library's character queue (values the library itself would never queue), then the pump.
    // Returns the text when the poll answers.
    std::string frame(std::u32string extra = {}) {
        if (inFrame) ImGui::EndFrame();
        ImGui::NewFrame();
        inFrame = true;
        for (char32_t c : extra) ImGui::GetIO().InputQueueCharacters.push_back(c);
        plat::pumpText();
        std::string text = "(no change)";
        bool submitted = false;
        plat::textPoll(text, submitted);
        return text;
    }
    bool inFrame = false;
    uint64_t turn = 0;
};

TEST(TextInput, TypedCharactersArriveAsUtf8) {
    Gui gui;
    struct Case {
        char32_t c;
        std::string bytes;  // "(no change)": dropped, the poll has nothing new
    } cases[] = {
        {U'A', "A"},
        {0xE9, "\xC3\xA9"},
        {0x4E2D, "\xE4\xB8\xAD"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "(no change)"},  // a lone surrogate half has no UTF-8 form
        {0xDFFF, "(no change)"},
    };
    for (const Case& c : cases) {
        gui.begin();
        ImGui::GetIO().AddInputCharacter(c.c);
        EXPECT_EQ(gui.frame(), c.bytes) << std::hex << uint32_t(c.c);
    }
    // Past U+10FFFF: the library queues U+FFFD for such a value itself; the pump drops it too.
    gui.begin();
    EXPECT_EQ(gui.frame(U"\U0010FFFF" + std::u32string(1, char32_t(0x110000))),
              "\xF4\x8F\xBF\xBF");
}

TEST(TextInput, ATypedLineKeepsEveryCharacterAndBackspaceTakesAWholeOne) {
    Gui gui;
    gui.begin();
    ImGui::GetIO().AddInputCharactersUTF8("a\xF0\x9F\x98\x80\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(gui.frame(), "a\xF0\x9F\x98\x80\xE4\xB8\xAD\xF0\x9F\x98\x80");
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Backspace, true);
    EXPECT_EQ(gui.frame(), "a\xF0\x9F\x98\x80\xE4\xB8\xAD");  // the emoji's four bytes go
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Backspace, false);
}

// The input is the latest begin's: a field that began it earlier ends nothing, so the order in
// which two fields trade the focus within a frame does not matter.
TEST(TextInput, OnlyTheLatestBeginEndsTheInput) {
    Gui gui;
    const uint64_t earlier = plat::textBegin("mara", 0);
    gui.begin("Bo", 0);
    EXPECT_FALSE(plat::textOwned(earlier));
    EXPECT_TRUE(plat::textOwned(gui.turn));
    plat::textEnd(earlier);
    ImGui::GetIO().AddInputCharactersUTF8("x");
    EXPECT_EQ(gui.frame(), "Box");
    plat::textEnd(gui.turn);
    EXPECT_FALSE(plat::textOwned(gui.turn));
    ImGui::GetIO().AddInputCharactersUTF8("y");
    EXPECT_EQ(gui.frame(), "(no change)") << "nothing is collected once it ended";
}

// Ctrl+V reads SDL's clipboard, which the dummy video driver keeps in memory.
TEST(TextInput, PastedTextArrivesAsUtf8) {
    testing_gui::DummyVideo video;
    ASSERT_TRUE(video.ok) << SDL_GetError();
    {
        Gui gui;
        struct Case {
            const char* clipboard;
            std::string text;
        } cases[] = {
            {"x\xF0\x9F\x98\x80\ty", "x\xF0\x9F\x98\x80 y"},           // an emoji, a tab
            {"\xE4\xB8\xAD\r\n\xED\x95\x9C", "\xE4\xB8\xAD  \xED\x95\x9C"},  // CJK, Hangul
            {"a\xFF" "b\xED\xA0\x80", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        };
        ImGuiIO& io = ImGui::GetIO();
        for (const Case& c : cases) {
            ASSERT_EQ(SDL_SetClipboardText(c.clipboard), 0) << SDL_GetError();
            gui.begin();
            io.AddKeyEvent(ImGuiMod_Ctrl, true);
            io.AddKeyEvent(ImGuiKey_V, true);
            EXPECT_EQ(gui.frame(), c.text) << c.clipboard;
            io.AddKeyEvent(ImGuiKey_V, false);
            io.AddKeyEvent(ImGuiMod_Ctrl, false);
            gui.frame();
        }
    }
}

}  // namespace
