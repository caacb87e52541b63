#include "interface/field.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "kit.h"
#include "platform/platform.h"
#include "support/dummy_video.h"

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
    if (key != ImGuiKey_None) io.AddKeyEvent(key, true);
    k.typingFrame(150, 120, false, typed);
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

// Two fields drawn one above the other every frame: "Name" above "Password", drawn in the order
// given, as a form draws them, or as a sheet's field and the chat box drawn after the sheets.
struct TwoFields {
    kit::Kit& k;
    Field name, password;
    bool nameFirst = true;
    const ui::Rect nameBox = ui::rect(100, 100, 200, 40);
    const ui::Rect passwordBox = ui::rect(100, 200, 200, 40);

    void frame(float x, float y, bool down, const char* typed = nullptr) {
        k.typingFrame(x, y, down, typed);
        if (nameFirst) ui::field(k.dl, nameBox, name, "Name");
        ui::field(k.dl, passwordBox, password, "Password");
        if (!nameFirst) ui::field(k.dl, nameBox, name, "Name");
    }
    // A tap in the middle of the box, then the text typed in the frame after.
    void tapAndType(const ui::Rect& box, const char* typed) {
        const float y = (box.y0 + box.y1) / 2;
        frame(150, y, true);
        frame(150, y, false);
        frame(-100, -100, false, typed);
    }
};

// Fill a form, go back to a field and fix it: what is typed goes into the field that shows the
// focus, whichever field had it before and whichever of the two is drawn first; the other shows
// no focus, and the IME composes nothing for a password.
TEST(Field, TheKeysGoIntoTheFieldTappedLastWhicheverIsDrawnFirst) {
    // SDL's dummy video driver lets the IME's state be read: composition (SDL_TEXTEDITING)
    // stays off while a password has the input.
    testing_gui::DummyVideo video;
    ASSERT_TRUE(video.ok) << SDL_GetError();
    struct Case {
        const char* name;
        bool nameFirst;      // Name is drawn before Password
        int passwordKind;    // 2: a password, shown as stars
        bool backToName;     // Name, Password, then Name again; else Password, Name, Password
        const char* wantName;
        const char* wantPassword;
    } cases[] = {
        {"back up to a field drawn before the focused one", true, 0, true, "marax", "secret123"},
        {"back down to a field drawn after it", true, 0, false, "mara", "secret123x"},
        {"back up to Name from a password drawn after it", true, 2, true, "marax", "secret123"},
        {"back to a password drawn before the focused Name", false, 2, false, "mara",
         "secret123x"},
        {"back to Name drawn after the password", false, 2, true, "marax", "secret123"},
    };
    for (const Case& c : cases) {
        kit::Kit k;
        TwoFields f{k};
        f.nameFirst = c.nameFirst;
        f.password.kind = c.passwordKind;
        const Field& back = c.backToName ? f.name : f.password;
        const Field& left = c.backToName ? f.password : f.name;
        const ui::Rect& first = c.backToName ? f.nameBox : f.passwordBox;
        const ui::Rect& second = c.backToName ? f.passwordBox : f.nameBox;
        f.tapAndType(first, c.backToName ? "mara" : "secret123");
        f.tapAndType(second, c.backToName ? "secret123" : "mara");
        f.frame(150, (first.y0 + first.y1) / 2, true);
        f.frame(150, (first.y0 + first.y1) / 2, false);
        EXPECT_TRUE(back.focused && !left.focused) << c.name << ": one field shows the focus";
        f.frame(-100, -100, false, "x");
        EXPECT_EQ(f.name.text, c.wantName) << c.name;
        EXPECT_EQ(f.password.text, c.wantPassword) << c.name;
        EXPECT_TRUE(back.focused && !left.focused) << c.name;
        const bool composing = SDL_GetEventState(SDL_TEXTEDITING) == SDL_ENABLE;
        EXPECT_EQ(composing, back.kind != 2) << c.name;
        ui::unfocus(f.name);
        ui::unfocus(f.password);
    }
}

// A field not drawn while another takes the focus (its sheet hidden, say) shows no focus when
// it is drawn again, and its owner unfocusing it leaves the other's input alone.
TEST(Field, AFieldThatLostTheInputUnseenShowsNoFocusAndEndsNothing) {
    kit::Kit k;
    TwoFields f{k};
    f.tapAndType(f.nameBox, "mara");
    k.tap(150, 220);  // the frames draw only the Password field
    ui::field(k.dl, f.passwordBox, f.password, "Password");
    ASSERT_TRUE(f.password.focused);
    ASSERT_TRUE(f.name.focused) << "not drawn, it has not seen the release";
    f.frame(-100, -100, false, "pw");
    EXPECT_FALSE(f.name.focused);
    ui::unfocus(f.name);
    f.frame(-100, -100, false, "3");
    EXPECT_EQ(f.password.text, "pw3");
    EXPECT_EQ(f.name.text, "mara");
    ui::unfocus(f.password);
}

// The vertices of one field drawn with these settings, after the field is set up.
int vertices(Field f, const char* placeholder) {
    kit::Kit k;
    k.frame(0, 0, false);
    if (f.focused) f.turn = plat::textBegin(f.text, f.kind);
    const int before = k.dl->VtxBuffer.Size;
    ui::field(k.dl, kBox, f, placeholder, 1);
    plat::textEnd(f.turn);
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
    const uint64_t turn = plat::textBegin("", 0);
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
    plat::textEnd(turn);
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Enter, false);
}

}  // namespace
