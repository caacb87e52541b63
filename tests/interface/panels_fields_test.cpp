// A sheet's fields: what is typed goes into the field the player tapped last, whatever had the
// focus before, and however the sheet moves under the finger.
#include <gtest/gtest.h>

#include <string>

#include "interface/field.h"
#include "interface/panels.h"
#include "interface/steady.h"
#include "kit.h"
#include "sheet_frames.h"

namespace {

ImVec2 centre(const ui::Rect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }

// A sheet of two fields, Coins above Note, between a blank title area and blank room below, and
// a chat box drawn after the sheets below it, as the HUD's is.
struct Teller {
    kit::Kit k;
    kit::SheetFrames f{k};
    ui::Field coins, note, chat;
    ui::Rect coinsBox, noteBox, title;
    const ui::Rect chatBox = ui::rect(20, 540, 300, 44);

    Teller() {
        f.below = [this](ImDrawList* dl) { ui::field(dl, chatBox, chat, "Say something"); };
    }
    void open() {
        game::openSheet("teller", [this](ImDrawList* dl, game::Sheet& s) {
            title = {s.left, s.y, s.right, s.y + 60};
            s.y += 72;
            coinsBox = {s.left, s.y, s.right, s.y + 46};
            ui::field(dl, coinsBox, coins, "Coins");
            s.y += 58;
            noteBox = {s.left, s.y, s.right, s.y + 46};
            ui::field(dl, noteBox, note, "Note");
            s.y += 46 + 200;  // room below, so the Note still shows pulled 108 px down
        }, {});
    }
    ~Teller() {
        ui::unfocus(coins);
        ui::unfocus(note);
        ui::unfocus(chat);
        game::closeSheet();
    }
    void tapAndType(const ui::Rect& r, const char* typed) {
        f.tap(centre(r));
        f.type(typed);
    }
};

// The Coins tapped while a field drawn after it has the focus: the Note below it on the sheet,
// or the chat box drawn after the sheets.
TEST(SheetFields, TheKeysGoIntoTheFieldTappedWhicheverFieldHadTheFocus) {
    for (bool chatFirst : {false, true}) {
        SCOPED_TRACE(chatFirst ? "the chat box had the focus" : "the Note had the focus");
        Teller t;
        if (chatFirst) {
            t.tapAndType(t.chatBox, "hi");
            ASSERT_TRUE(t.chat.focused);
        }
        t.open();
        ASSERT_TRUE(t.f.settle());
        if (!chatFirst) t.tapAndType(t.noteBox, "2 rent");
        t.tapAndType(t.coinsBox, "100");
        EXPECT_EQ(t.coins.text, "100");
        EXPECT_EQ(t.note.text, chatFirst ? "" : "2 rent");
        EXPECT_EQ(t.chat.text, chatFirst ? "hi" : "");
        EXPECT_TRUE(t.coins.focused);
        EXPECT_FALSE(t.note.focused || t.chat.focused) << "one field shows the focus";
    }
}

// The sheet pulled past its top and let go springs back; a press on the Note as it does holds
// the sheet where it is until the release, so the Note under the finger takes the focus and what
// is typed next. Once let go, the sheet springs back to its rest.
TEST(SheetFields, APressHoldsTheSpringBackSoTheFieldUnderTheFingerTakesTheKeys) {
    for (float pull : {60.0f, 120.0f, 240.0f}) {
        for (int after : {0, 6}) {  // frames from the pull's release to the press
            for (int held = 1; held <= 15; ++held) {
                SCOPED_TRACE(testing::Message() << "pull " << pull << ", pressed " << after
                                                << " frames after, held " << held);
                Teller t;
                t.open();
                ASSERT_TRUE(t.f.settle());
                const ui::Rect rest = t.noteBox;
                t.tapAndType(t.coinsBox, "12");
                const ImVec2 from = centre(t.title);
                t.f.frame(from, true);
                for (int i = 1; i <= 5; ++i)
                    t.f.frame({from.x, from.y + pull * float(i) / 5}, true);
                for (int i = 0; i < 10; ++i) t.f.frame({from.x, from.y + pull}, true);
                t.f.frame({from.x, from.y + pull}, false);  // let go, held still: no fling
                for (int i = 0; i < after; ++i) t.f.idle();
                ASSERT_TRUE(game::sheetScrolling());
                const ImVec2 finger = centre(t.noteBox);
                for (int i = 0; i < held; ++i) t.f.frame(finger, true);
                t.f.frame(finger, false);
                t.f.type("rent");
                EXPECT_EQ(t.note.text, "rent");
                EXPECT_EQ(t.coins.text, "12");
                for (int i = 0; i < 120 && game::sheetScrolling(); ++i) t.f.idle();
                EXPECT_NEAR(t.noteBox.y0, rest.y0, 0.5f) << "sprung back to its rest";
            }
        }
    }
}

}  // namespace
