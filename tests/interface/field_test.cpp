#include "interface/field.h"

#include <gtest/gtest.h>

#include "kit.h"
#include "platform/platform.h"

namespace {

using ui::Field;

const ui::Rect kBox = ui::rect(100, 100, 200, 40);

// Focuses the field with a tap on it.
void focus(kit::Kit& k, Field& f, int lines = 1) {
    k.tap(150, 120);
    ui::field(k.dl, kBox, f, "Name", lines);
    ASSERT_TRUE(f.focused);
}

// One frame in which `typed` arrives through the input queue; returns the field's answer.
bool typeFrame(kit::Kit& k, Field& f, const char* typed, ImGuiKey key = ImGuiKey_None,
               int lines = 1) {
    ImGuiIO& io = ImGui::GetIO();
    if (typed) io.AddInputCharactersUTF8(typed);
    if (key != ImGuiKey_None) io.AddKeyEvent(key, true);
    k.frame(150, 120, false);
    plat::pumpText();
    const bool submitted = ui::field(k.dl, kBox, f, "Name", lines);
    if (key != ImGuiKey_None) io.AddKeyEvent(key, false);
    return submitted;
}

TEST(Field, TypingBackspaceAndEnter) {
    kit::Kit k;
    Field f;
    focus(k, f);
    typeFrame(k, f, "h\xC3\xA9");
    EXPECT_TRUE(ui::typing());
    EXPECT_EQ(f.text, "h\xC3\xA9");
    typeFrame(k, f, nullptr, ImGuiKey_Backspace);  // both bytes of the e-acute go
    EXPECT_EQ(f.text, "h");
    typeFrame(k, f, "\x01\x7F" "i");               // control characters are skipped
    EXPECT_EQ(f.text, "hi");
    EXPECT_TRUE(typeFrame(k, f, nullptr, ImGuiKey_Enter));
    EXPECT_FALSE(f.focused);
    EXPECT_EQ(f.text, "hi");
    EXPECT_FALSE(typeFrame(k, f, "x"));            // no longer collected
    EXPECT_EQ(f.text, "hi");
}

TEST(Field, EnterInAMultiLineBoxChangesNothing) {
    kit::Kit k;
    Field f;
    focus(k, f, 3);
    EXPECT_FALSE(typeFrame(k, f, "a", ImGuiKey_Enter, 3));
    EXPECT_TRUE(f.focused);
    EXPECT_EQ(f.text, "a");
}

TEST(Field, LengthLimitKeepsWholeCharacters) {
    struct Case {
        int maxChars;
        const char* typed;
        const char* want;
    } cases[] = {
        {3, "abcdef", "abc"},
        {3, "ab\xC3\xA9z", "ab\xC3\xA9"},
        {0, "abcdef", "abcdef"},
        {-1, "abc", "abc"},
    };
    for (const Case& c : cases) {
        kit::Kit k;
        Field f;
        f.maxChars = c.maxChars;
        focus(k, f);
        typeFrame(k, f, c.typed);
        EXPECT_EQ(f.text, c.want) << c.typed;
        ui::unfocus(f);
    }
}

TEST(Field, FocusEndsOnATapElsewhereButNotAfterADrag) {
    kit::Kit k;
    Field f;
    focus(k, f);
    k.frame(500, 500, true);
    k.frame(500, 560, true);
    k.frame(500, 560, false);  // a drag released outside
    ui::field(k.dl, kBox, f, "Name", 1);
    EXPECT_TRUE(f.focused);
    k.tap(500, 500);
    ui::tapped(ui::rect(480, 480, 50, 50));  // another widget took the tap first
    ui::field(k.dl, kBox, f, "Name", 1);
    EXPECT_FALSE(f.focused);
}

// The vertices of one field drawn with these settings, after the field is set up.
int vertices(Field f, const char* placeholder) {
    kit::Kit k;
    k.frame(0, 0, false);
    if (f.focused) plat::textBegin(f.text, f.kind);
    const int before = k.dl->VtxBuffer.Size;
    ui::field(k.dl, kBox, f, placeholder, 1);
    plat::textEnd();
    return k.dl->VtxBuffer.Size - before;
}

TEST(Field, ShowsStarsForAPasswordAndNoPlaceholderWhileFocused) {
    Field stars, pass;
    stars.text = "ab\xC3\xA9";  // four bytes: four stars
    stars.kind = 2;
    pass.text = "****";
    EXPECT_EQ(vertices(stars, ""), vertices(pass, ""));
    Field empty, focusedEmpty;
    focusedEmpty.focused = true;
    EXPECT_GT(vertices(empty, "Placeholder"), vertices(empty, ""));
    EXPECT_LT(vertices(focusedEmpty, "Placeholder"), vertices(empty, "Placeholder"));
}

TEST(Field, ALongLineKeepsItsEndInView) {
    kit::Kit k;
    Field f;
    f.text.assign(3000, 'w');
    f.text += "END";
    k.frame(0, 0, false);
    const int before = k.dl->VtxBuffer.Size;
    ui::field(k.dl, kBox, f, "", 1);
    float x1 = -1e9f;
    for (int i = before; i < k.dl->VtxBuffer.Size; ++i) {
        if (k.dl->VtxBuffer[i].col == ui::ink) x1 = std::max(x1, k.dl->VtxBuffer[i].pos.x);
    }
    EXPECT_LE(x1, kBox.x1 - 12 + 0.5f);   // text ends inside the padding
    EXPECT_GT(x1, kBox.x1 - 12 - 20);     // and reaches close to it: the end is shown
}

TEST(Field, EnterAloneAnswersThePollOnce) {
    kit::Kit k;
    std::string out = "kept";
    bool submitted = false;
    plat::textBegin("", 0);
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Enter, true);
    k.frame(0, 0, false);
    plat::pumpText();
    EXPECT_TRUE(plat::textPoll(out, submitted));
    EXPECT_TRUE(submitted);
    EXPECT_EQ(out, "");
    out = "kept";
    EXPECT_FALSE(plat::textPoll(out, submitted));
    EXPECT_FALSE(submitted);
    EXPECT_EQ(out, "kept");
    plat::textEnd();
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Enter, false);
}

}  // namespace
