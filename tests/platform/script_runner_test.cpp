/*
 * Tests the script runner. loadScript reads a text file of commands such as wait, tap, drag, type,
 * key, game, until, shot and quit, and stepScript, called before each frame with the elapsed time,
 * feeds due input into the GUI library's IO. Game and until lines ask a console and write to
 * game.log in the script's folder. The fixture gives each test a fresh GUI context and folder, and
 * step() runs a frame as the client does: stepScript, NewFrame, the control's draw, then reading
 * what the library saw, then EndFrame. resetScript must run between scripts.
 */
#include "platform/script_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "imgui.h"
#include "platform/system.h"

// A control as the shell draws one: it takes the input its frame hands over while that frame
// is being drawn, so the frame was partly drawn before the input (a sheet whose tab a tap
// switched after the sheet read it, measured at its old height); the frames that begin after
// it show the change. A console command changes what the next frame draws.
namespace {
// Models a control that takes its input partway through a frame. A frame that takes input still
// shows the old state, so only the frames after it count as fresh.
struct Control {
    bool on = false;
    int frames = 0;     // frames drawn
    int showsFrom = 0;  // the first frame to begin with every input and command taken
    std::vector<std::string> answers;

    // took is set if any input a script can deliver reached this frame. showsFrom is then the next
    // frame, because this one was partly drawn before the input arrived.
    void draw() {
        const ImGuiIO& io = ImGui::GetIO();
        bool took = io.MouseClicked[0] || io.MouseReleased[0] || io.MouseDelta.x != 0 ||
                    io.MouseDelta.y != 0 || !io.InputQueueCharacters.empty();
        for (ImGuiKey k : {ImGuiKey_Escape, ImGuiKey_Backspace, ImGuiKey_Enter})
            took = took || ImGui::IsKeyPressed(k, false) || ImGui::IsKeyReleased(k);
        if (took) showsFrom = frames + 1;
        ++frames;
    }
    // A "poke" command changes what the next frame draws, so showsFrom becomes the frame not yet
    // drawn. Otherwise the last drawn frame, frames - 1, decides. Example: input is taken while
    // frame 2 is drawn, so showsFrom is 3. After that draw frames is 3, 2 < 3 and the answer is
    // stale; after the next draw frames is 4, 3 >= 3 and the answer is fresh.
    std::string answer(const std::string& command) {
        if (command == "poke") {
            showsFrom = frames;
            return "poked";
        }
        answers.push_back(frames - 1 >= showsFrom ? "fresh" : "stale");
        return answers.back();
    }
};
// Global so the free console function below can reach it; SetUp resets it for each test.
Control gControl;
// The console these tests hand the runner: an echo, the answer a test sets, or the control's.
std::string gAnswer;
// The control answers whenever it is switched on; otherwise a set gAnswer wins over the echo.
std::string console(const std::string& command) {
    if (gControl.on) return gControl.answer(command);
    return gAnswer.empty() ? "echo " + command : gAnswer;
}

namespace fs = std::filesystem;

// What the GUI library saw in one frame after the runner's step.
struct Seen {
    // The return value of stepScript for this step.
    bool running;
    float x, y;
    bool down;
    std::string typed;
    ImGuiKey keyDown = ImGuiKey_None;
};

class Runner : public ::testing::Test {
protected:
    fs::path folder;

    // resetScript clears runner state left by an earlier test. No ini file is written. A default
    // font and the texture flag let NewFrame run without a renderer backend. The folder name uses
    // the process id and the test name, so parallel runs and tests never share files.
    void SetUp() override {
        gAnswer.clear();
        gControl = Control{};
        plat::resetScript();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800, 600);
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
        io.Fonts->AddFontDefault();
        folder = fs::temp_directory_path() / ("tc-script-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // Taking the screenshot request clears any shot a test left pending, so none carries into the
    // next test.
    void TearDown() override {
        ImGui::DestroyContext();
        plat::resetScript();
        plat::sys::takeScreenshotRequest();
        fs::remove_all(folder);
    }

    // The script is written into the test folder, so game.log and relative shot paths resolve
    // there.
    bool load(const std::string& text, plat::ScriptConsole answers = console) {
        const fs::path p = folder / "script.txt";
        std::ofstream(p) << text;
        return plat::loadScript(p.string(), std::move(answers));
    }

    Seen step(double elapsed) {
        Seen s{};
        s.running = plat::stepScript(elapsed);
        ImGuiIO& io = ImGui::GetIO();
        // NewFrame needs a positive delta time; the script's own clock comes from elapsed, not
        // from this value.
        io.DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        gControl.draw();
        s.x = io.MousePos.x;
        s.y = io.MousePos.y;
        s.down = io.MouseDown[0];
        // Each queued UTF-16 unit is cast to one char, which holds only for units below 256, such
        // as the é used below.
        for (ImWchar c : io.InputQueueCharacters) s.typed += static_cast<char>(c);
        for (ImGuiKey k : {ImGuiKey_Escape, ImGuiKey_Backspace, ImGuiKey_Enter}) {
            if (ImGui::IsKeyDown(k)) s.keyDown = k;
        }
        ImGui::EndFrame();
        return s;
    }

    // A missing log file yields no lines.
    std::vector<std::string> gameLog() {
        std::vector<std::string> lines;
        std::ifstream in(folder / "game.log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// wait 1.5 makes the tap due at 1.5 s, so the step at 1.4 s presses nothing. The release follows
// on the next step at the same position.
TEST_F(Runner, TapWaitsForItsTimeAndReleasesOnTheNextFrame) {
    ASSERT_TRUE(load("wait 1.5\ntap 100 200\n"));
    EXPECT_TRUE(plat::scriptActive());
    EXPECT_FALSE(step(1.4).down);
    const Seen pressed = step(1.5);
    EXPECT_TRUE(pressed.down);
    EXPECT_EQ(pressed.x, 100);
    EXPECT_EQ(pressed.y, 200);
    const Seen released = step(1.52);
    EXPECT_FALSE(released.down);
    EXPECT_EQ(released.x, 100);
}

// The 80-pixel span is split into eighths of 10. The first frame after the press stays at 10, the
// next eight move 10 each, and the ninth releases at 90.
TEST_F(Runner, DragMovesInEighthsOverNineFramesAndReleasesOnTheNinth) {
    ASSERT_TRUE(load("drag 10 10 90 10\n"));
    const Seen pressed = step(0);
    EXPECT_TRUE(pressed.down);
    EXPECT_EQ(pressed.x, 10);
    const float want[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    for (int i = 0; i < 9; ++i) {
        const Seen s = step(0.1 * (i + 1));
        EXPECT_EQ(s.x, want[i]) << "frame " << i + 1;
        EXPECT_EQ(s.down, i < 8) << "frame " << i + 1;
    }
}

// The typed text gets a frame to itself. The game line is logged in the step that also presses the
// tap.
TEST_F(Runner, TypingHasAFrameOfItsOwnAndConsoleCommandsRunWithTheNext) {
    ASSERT_TRUE(load("wait 1\ntype hé\ngame state\ntap 5 5\ntap 7 7\n"));
    const Seen first = step(1);
    EXPECT_EQ(first.typed, "h\xE9");  // UTF-16 units: é is one
    EXPECT_FALSE(first.down);
    EXPECT_TRUE(gameLog().empty());
    const Seen tapped = step(1);  // however late the frames, the order stays
    EXPECT_TRUE(tapped.down);
    EXPECT_EQ(gameLog(), std::vector<std::string>{"state -> echo state"});
    EXPECT_FALSE(step(1.1).down);  // the first tap's release frame
    const Seen second = step(1.2);
    EXPECT_TRUE(second.down);
    EXPECT_EQ(second.x, 7);
}

// The library trickles queued input, one character or key change per frame by default, and the
// runner holds every later command until that queue is drained. Backspace therefore lands between
// "ab" and "c", and the game line runs last.
TEST_F(Runner, NothingRunsWhileTheGuiLibraryHoldsTrickledInput) {
    ASSERT_TRUE(load("type ab\nkey back\ntype c\ngame state\n"));
    std::string typed;
    int backspaces = 0;
    for (int i = 0; i < 12; ++i) {
        const Seen s = step(5);  // every command long due, as on a slow machine
        typed += s.typed;
        if (s.keyDown == ImGuiKey_Backspace) {
            ++backspaces;
            EXPECT_EQ(typed, "ab") << "Backspace comes after the first text and before the next";
        }
    }
    EXPECT_EQ(typed, "abc");
    EXPECT_EQ(backspaces, 1);
    EXPECT_EQ(gameLog(), std::vector<std::string>{"state -> echo state"});
}

// "until T cmd | text" asks cmd each step until the answer contains text, with "!" requiring its
// absence, for at most T seconds.
TEST_F(Runner, UntilHoldsTheScheduleTillTheAnswerShowsTheText) {
    ASSERT_TRUE(load("wait 1\nuntil 10 state | \"coins\":5,\nwait 0.5\ntap 3 4\n"
                     "until 10 state | !busy\ngame done\n"));
    gAnswer = "{\"coins\":50,\"busy\":1}";
    EXPECT_FALSE(step(1).down);
    // The answer holds "coins":50, and not "coins":5, followed by a comma.
    EXPECT_FALSE(step(4).down);  // 50 is not 5
    gAnswer = "{\"coins\":5,\"busy\":1}";
    // The until began at 1 s and is satisfied at 6 s, hence "ok after 5.00 s at 6.00 s". The wait
    // 0.5 counts from here, so the tap falls at 6.5 s.
    EXPECT_FALSE(step(6).down);  // satisfied: the half second after it counts from here
    EXPECT_FALSE(step(6.4).down);
    EXPECT_TRUE(step(6.5).down);
    step(6.6);
    step(6.7);
    EXPECT_EQ(gameLog().size(), 1u);  // still busy: "game done" waits
    gAnswer.clear();
    step(6.8);
    const std::vector<std::string> log = gameLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].rfind("until state | \"coins\":5, -> ok after 5.00 s at 6.00 s", 0), 0u)
        << log[0];
    EXPECT_EQ(log[1].rfind("until state | !busy -> ok", 0), 0u) << log[1];
    EXPECT_EQ(log[2], "done -> echo done");
}

// For each kind of input, the first question an until asks must concern a frame that began with
// all prior input already taken, so the control records exactly one answer, "fresh", and the until
// succeeds at once.
TEST_F(Runner, UntilAsksFirstAboutAFrameThatBeganWithEveryInputBeforeItTaken) {
    const char* inputs[] = {"tap 5 5", "drag 10 10 90 10", "type hi", "key esc",
                            "type ab\nkey back\ntype c", "game poke", "tap 5 5\ngame poke"};
    for (const char* input : inputs) {
        plat::resetScript();
        fs::remove(folder / "game.log");
        gControl = Control{};
        gControl.on = true;
        ASSERT_TRUE(load(std::string(input) + "\nuntil 5 state | fresh\n"));
        std::vector<std::string> log;
        for (int i = 0; (log = gameLog()).empty() || log.back().rfind("until", 0) != 0; ++i) {
            // Forty steps bound the loop, so a runner that never asks fails instead of hanging.
            ASSERT_LT(i, 40) << input;
            step(5);  // every step due at once, as on a slow machine
        }
        EXPECT_EQ(gControl.answers, std::vector<std::string>{"fresh"}) << input;
        EXPECT_EQ(log.back().rfind("until state | fresh -> ok after 0.00 s", 0), 0u)
            << input << ": " << log.back();
    }
}

// Lines lacking a number or a "|" are logged as bad when loaded. A timed-out until logs the last
// answer and the script continues with the next line.
TEST_F(Runner, UntilTimesOutWithALogLineAndTheScriptGoesOn) {
    ASSERT_TRUE(load("until 2 state | \"sheet\":\"bag\"\ngame next\nuntil x\nuntil 3 state\n"));
    gAnswer = "{\"sheet\":\"\"}";
    step(0);
    step(1.9);
    EXPECT_EQ(gameLog().size(), 2u);  // the two malformed lines, when loaded
    step(2.1);
    const std::vector<std::string> log = gameLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "until -> bad line: x");
    EXPECT_EQ(log[1], "until -> bad line: 3 state");
    EXPECT_EQ(log[2].rfind("until state | \"sheet\":\"bag\" -> timed out after 2.10 s", 0), 0u)
        << log[2];
    EXPECT_NE(log[2].find("{\"sheet\":\"\"}"), std::string::npos) << "the last answer is logged";
    EXPECT_EQ(log[3], "next -> {\"sheet\":\"\"}");
}

// With no console, game lines log "no console". An until that needs text times out, while a "!"
// until succeeds at once because no answer contains the text.
TEST_F(Runner, WithoutAConsoleGameAndUntilLinesAreAnsweredAndTheScriptGoesOn) {
    ASSERT_TRUE(
        load("game state\nuntil 1 state | ready\nuntil 1 state | !busy\ntap 5 5\n", nullptr));
    step(0);
    step(0.5);
    EXPECT_TRUE(step(1.1).down);
    const std::vector<std::string> log = gameLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "state -> no console");
    EXPECT_EQ(log[1], "until state | ready -> timed out after 1.10 s at 1.10 s: no console");
    EXPECT_EQ(log[2].rfind("until state | !busy -> ok", 0), 0u) << log[2];
}

// Only the lower-case names esc, back and enter are known. Any other text, empty included, presses
// Enter. Each key stays down for exactly one step.
TEST_F(Runner, KeysGoDownForOneStep) {
    struct Case {
        const char* text;
        ImGuiKey key;
    } cases[] = {{"esc", ImGuiKey_Escape}, {"back", ImGuiKey_Backspace}, {"enter", ImGuiKey_Enter},
                 {"", ImGuiKey_Enter}, {"ESC", ImGuiKey_Enter}};
    for (const Case& c : cases) {
        plat::resetScript();
        ASSERT_TRUE(load(std::string("key ") + c.text + "\n"));
        EXPECT_EQ(step(0).keyDown, c.key) << c.text;
        EXPECT_EQ(step(0).keyDown, ImGuiKey_None) << c.text;
    }
    plat::resetScript();
    ASSERT_TRUE(load("key\n"));  // no blank: the text is empty
    EXPECT_EQ(step(0).keyDown, ImGuiKey_Enter);
}

// A relative shot path is joined to the script's folder, while an absolute one is used unchanged.
TEST_F(Runner, ShotIsRelativeToTheScriptFolder) {
    ASSERT_TRUE(load("shot a.png\nshot /tmp/abs.png\n"));
    step(0);
    EXPECT_EQ(plat::sys::takeScreenshotRequest(), (folder / "a.png").string());
    step(0);
    EXPECT_EQ(plat::sys::takeScreenshotRequest(), "/tmp/abs.png");
}

// Blank and note lines, unknown words such as bogus and TAP, and bad numbers run nothing. A bare
// tap presses at (0, 0). A game line keeps its text after the single separating space, spaces and
// all. Lines after quit never run, and quit makes the step return false.
TEST_F(Runner, OddLinesAreSkippedAndTheScriptGoesOn) {
    ASSERT_TRUE(load("   \t \n  \t# a note\r\nbogus 1 2\nTAP 3 3\ntap\r\n"
                     "wait -0.5\ngame  two  spaces \nwait x\ntap 1e40 nan\nquit\ngame never\n"));
    const Seen s = step(0);  // the unknown words run nothing; the bare tap presses at (0, 0)
    EXPECT_TRUE(s.down);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    step(0);
    const Seen next = step(0);
    EXPECT_EQ(gameLog(), std::vector<std::string>{" two  spaces  -> echo  two  spaces "});
    EXPECT_TRUE(next.running);
    step(0);
    EXPECT_FALSE(step(0).running);  // quit
    EXPECT_EQ(gameLog().size(), 1u);
}

// A script holding only notes and waits has nothing to run and is not active, yet stepScript still
// returns true.
TEST_F(Runner, UnreadableFileAndEmptyScript) {
    EXPECT_FALSE(plat::loadScript((folder / "missing.txt").string(), console));
    EXPECT_FALSE(plat::scriptActive());
    ASSERT_TRUE(load("# only a note\nwait 3\n"));
    EXPECT_FALSE(plat::scriptActive());
    EXPECT_TRUE(step(10).running);
}

}  // namespace
