// A small "jobs" document, the "jobs." texts and a fresh job state for the job tests.
#pragma once

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/jobs/jobs.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/panels.h"

namespace jobs_test {

// Five jobs whose fields the tests lean on: "trash" is named "Trash" for the need toasts, "cafe"
// has a volunteer flag of 0 and a season that is a number, "nocap" has no cap, and "library" pays
// 0. The story's lineMs of 1500 is what lineMs() reads back.
inline const char* kJobs = R"({"jobs":[
  {"id":"trash","name":"Trash","for":"Everyone","pay":5.9,"unit":"bag","cap":10,"about":"Bins"},
  {"id":"leaves","name":"Leaves","for":"Teens","volunteer":true,"season":"autumn","pay":3,
   "unit":"pile","cap":5,"about":"Rake"},
  {"id":"cafe","name":"Cafe","for":"All","volunteer":0,"season":7,"pay":2,"unit":"table",
   "cap":4,"about":"Tables"},
  {"id":"nocap","name":"Nocap","for":"x","about":"y","pay":1,"unit":"u"},
  {"id":"library","name":"Story time","for":"All","about":"Read","pay":0,"unit":"story","cap":3}
], "story":{"lineMs":1500}})";

// The "jobs." texts: needJob makes the "Needs {job}" toasts, working.table is a number rather than
// a string, storyCheer is the cheer used when a story names none, and ruth holds the librarian's
// two lines.
inline const char* kTexts = R"({"jobs":{
  "title":"Jobs","lead":"Pick one","volunteer":"volunteer","take":"Take","quit":"Quit",
  "taken":"yours","tabs":{"jobs":"Jobs","business":"Business","shopwork":"Shop work"},
  "seasonNames":{"autumn":"Autumn"},"inSeason":"in {season}","todayOf":"{n}/{cap} today",
  "paysEach":"{pay} per {unit}","how":{"trash":"Empty the bins","cafe":"Clear tables"},
  "paid":"+{coins} coins","chip":"{job} {n}/{cap}","needJob":"Needs {job}",
  "working":{"bin":"Bagging!","table":7},"storyCheer":"Yay!","ruth":["Hello","Look around"]}})";

struct JobsTest : ::testing::Test {
    // Every message the town sends during a test, gathered through townSentCapture.
    std::vector<std::string> sent;

    // Loads both documents before clearing the job state, and empties each spot list in place so
    // no due times carry over from an earlier test.
    void SetUp() override {
        data::store("jobs", kJobs);
        data::gameDoc = json::parse(kTexts);
        game::townSentCapture = &sent;
        game::state.toasts.clear();
        game::state.panel = game::panelNone;
        game::state.panelClose = nullptr;
        game::jobs::forget();
        game::jobs::reset();
        game::jobs::setSeason("");
        for (auto& [kind, list] : game::jobs::spots()) list.clear();
    }
    void TearDown() override {
        game::closeSheet();
        // Detached before the fixture goes, since it points at this fixture's sent.
        game::townSentCapture = nullptr;
        game::jobs::forget();
        game::jobs::reset();
        data::gameDoc = json::Value();
        data::store("jobs", "{}");
    }
    void on(void (*handler)(const json::Value&), const std::string& text) {
        handler(json::parse(text));
    }
    // Puts a held job in place directly, with its count for today and its cap, without any take
    // message.
    void hold(const std::string& id, int32_t today, int32_t cap) {
        game::jobs::currentJob() = game::jobs::CurrentJob{id, today, cap};
    }
    std::string lastToast() const {
        return game::state.toasts.empty() ? "" : game::state.toasts.back().text;
    }
};

}  // namespace jobs_test
