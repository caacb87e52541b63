// The automation console's town commands: walking to doors, spots, cells and townsfolk, chat
// and raw real-time messages, the talk box's next step and closing what is open.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/core/feature.h"
#include "game/screens/screens.h"
#include "game/town/walk.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/town.h"
#include "interface/pages.h"
#include "interface/panels.h"
#include "network/net.h"

namespace game {

namespace {

// A strict check that text is exactly one JSON object: the send queue joins texts into one
// batch, so a broken text would spoil the messages sent with it.
struct Checker {
    // p is the read position that every method advances and end is one past the last byte; on a
    // false return p is left wherever the mismatch was found.
    const char* p;
    const char* end;
    // Raised by each opened container and lowered when it closes; past json::maxDepth the text is
    // refused, which bounds the recursion between value() and container().
    int depth = 0;

    void ws() {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    }
    // Compares byte by byte while advancing p, so text that ends early, such as "tru", fails at
    // the end check.
    bool lit(const char* word) {
        for (; *word; ++word, ++p)
            if (p >= end || *p != *word) return false;
        return true;
    }
    bool string() {
        if (p >= end || *p != '"') return false;
        for (++p; p < end; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"') return ++p, true;
            if (c < 0x20) return false;
            if (c != '\\') continue;
            if (++p >= end) return false;
            if (*p == 'u') {
                for (int i = 0; i < 4; ++i)
                    if (++p >= end || !std::isxdigit(static_cast<unsigned char>(*p))) return false;
            } else if (!std::strchr("\"\\/bfnrt", *p)) {
                return false;
            }
        }
        return false;
    }
    bool digits() {
        const char* s = p;
        while (p < end && *p >= '0' && *p <= '9') ++p;
        return p > s;
    }
    // A lone leading 0 is taken without further digits, so "01" stops after the 0 and the caller
    // then fails on the 1. A '.' or exponent must be followed by digits, so "1." and "2e" fail
    // while "-0.5e+3" passes.
    bool number() {
        if (p < end && *p == '-') ++p;
        if (p < end && *p == '0') ++p;
        else if (!digits()) return false;
        if (p < end && *p == '.' && (++p, !digits())) return false;
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end && (*p == '+' || *p == '-')) ++p;
            if (!digits()) return false;
        }
        return true;
    }
    // Objects and arrays share this loop. An empty container closes at once, and a trailing comma
    // as in [1,] fails because value() then meets ']' and number() refuses it.
    bool container(char open, char close, bool object) {
        if (p >= end || *p != open || ++depth > json::maxDepth) return false;
        ++p;
        ws();
        if (p < end && *p == close) return ++p, --depth, true;
        for (;;) {
            if (object) {
                if (!string()) return false;
                ws();
                if (p >= end || *p++ != ':') return false;
            }
            if (!value()) return false;
            ws();
            if (p < end && *p == ',') { ++p; ws(); continue; }
            if (p < end && *p == close) return ++p, --depth, true;
            return false;
        }
    }
    bool value() {
        ws();
        if (p >= end) return false;
        switch (*p) {
            case '{': return container('{', '}', true);
            case '[': return container('[', ']', false);
            case '"': return string();
            case 't': return lit("true");
            case 'f': return lit("false");
            case 'n': return lit("null");
            // Any other byte is tried as a number, which fails on anything that cannot start one.
            default: return number();
        }
    }
};

}  // namespace

// The first non-space byte must be '{', so a bare array or number is refused, and only whitespace
// may follow; "{} {}" fails because p stops at the second '{'.
bool isOneObject(const std::string& text) {
    Checker c{text.data(), text.data() + text.size()};
    c.ws();
    if (c.p >= c.end || *c.p != '{' || !c.value()) return false;
    c.ws();
    return c.p == c.end;
}

namespace {

// The rest of the line after the command: its first character (the space) is dropped when it
// is at least 2 characters long.
std::string rest(const std::string& line, const std::string& verb) {
    // For "say hi" r is " hi" and "hi" is returned; for "say " the single space stays because it
    // is shorter than 2.
    std::string r = line.size() > verb.size() ? line.substr(verb.size()) : "";
    return r.size() >= 2 ? r.substr(1) : r;
}

std::string walkToMiddle(const std::string& verb, const std::string& id,
                         const std::vector<world::Cell>& cells) {
    if (cells.empty()) return "no " + verb + " " + id;
    // Takes the middle cell by index size/2: with three door cells it walks to index 1.
    walkTo(cells[cells.size() / 2], false);
    return "walking to " + verb + " " + id;
}

}  // namespace

// Writes one line per case to the output file, "no game" when no checker is composed, and answers
// with the number of cases.
std::string simCheck(const std::string& input, const std::string& output) {
    std::ifstream in(input, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const json::Value cases = in || !text.empty() ? json::parse(text) : json::Value{};
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    size_t n = 0;
    for (const json::Value& c : cases.items()) {
        const auto check = composition().simCheck;
        out << (check ? check(c) : std::string("no game")) << "\n";
        ++n;
    }
    return "checked " + std::to_string(n);
}

std::string townCommand(const std::string& line) {
    std::istringstream in(line);
    std::string verb, word;
    in >> verb >> word;
    // Checked before the composed answers, so every command, composed or built in, needs a map and
    // the citizen's figure.
    if (!state.map || !me()) return "not in town";
    // Composed answers are tried first, so one with a built-in verb hides the built-in branch
    // below.
    for (const ConsoleAnswer& a : composition().console)
        if (verb == a.verb) return a.answer(line, word);
    if (verb == "video") {
        std::string out;
        for (int slot = 0; slot < 3; ++slot) {
            const ScreenInfo& v = screenState(slot);
            // Time is shown to one decimal: 12.34 becomes 123.4, rounds to 123, and prints 12.3.
            out += "slot" + std::to_string(slot) + "{ready=" + (v.ready ? "1" : "0") +
                   " state=" + std::to_string(v.state) +
                   " time=" + json::numberText(std::round(v.time * 10) / 10) +
                   " duration=" + json::numberText(v.duration) + "} ";
        }
        return out;
    }
    if (verb == "door") {
        const world::Door* door = state.map->door(word);
        return walkToMiddle(verb, word, door ? door->cells : std::vector<world::Cell>{});
    }
    if (verb == "spot") return walkToMiddle(verb, word, state.map->interactCells(word));
    if (verb == "cell") {
        // Reads both numbers from the text after the verb, since word has already consumed the
        // first.
        std::istringstream nums(line.substr(verb.size()));
        std::string i, j;
        nums >> i >> j;
        const world::Cell target{typedNumber(i), typedNumber(j)};
        walkTo(target, false);
        return "walking to " + std::to_string(target.col) + "," + std::to_string(target.row);
    }
    if (verb == "npc") {
        world::Person* p = findByName(word);
        if (!p) return "no " + word + " here";
        // When the tap does not take, the citizen walks to the cell the figure holds at the
        // server's current time.
        if (!tapTownsperson(*p)) walkTo(p->cellAt(net::serverNow()), false);
        return "tapped " + word;
    }
    if (verb == "say") {
        std::string m;
        json::addString(m, "t", "chat");
        // The chat text is added through addString and wrapped into an object, so it skips the
        // check that raw "send" text gets.
        json::addString(m, "text", rest(line, verb));
        net::rtSend(json::wrapObject(m));
        return "said it";
    }
    if (verb == "send") {
        const std::string text = rest(line, verb);
        // Text with trailing data, such as an object followed by a stray word, is refused before
        // it reaches the send queue.
        if (!isOneObject(text)) return "not sent: not one JSON object";
        net::rtSend(text);
        return "sent";
    }
    if (verb == "next") {
        if (!talking()) return "nobody's talking";
        talkNext();
        return "next";
    }
    if (verb == "close") {
        // Both the sheet and the page are closed, whichever of them is open.
        closeSheet();
        closePage();
        return "closed";
    }
    return "say what? state, door <id>, spot <id>, cell <i> <j>, npc <id>, say <text>, "
           "send <json>, next, close, decor";
}

}  // namespace game
