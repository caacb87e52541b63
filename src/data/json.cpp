// The JSON value's accessors and the forgiving parser.
//
//   [SECTION] Shared defaults and accessors
//   [SECTION] Parser helpers      whitespace, scratch stacks, numbers
//   [SECTION] Parser              values, arrays, objects, strings
//   [SECTION] Parser entry points
#include "data/json.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace json {

// ---------------------------------------------------------------------------------------------
// [SECTION] Shared defaults and accessors
// ---------------------------------------------------------------------------------------------

namespace {

const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

const std::vector<Value>& emptyElements() {
    static const std::vector<Value> empty;
    return empty;
}

const std::vector<Entry>& emptyEntries() {
    static const std::vector<Entry> empty;
    return empty;
}

const Value& findKey(const std::vector<Entry>& entries, const char* key, size_t n) {
    for (const Entry& e : entries) {
        if (e.first.size() == n && std::memcmp(e.first.data(), key, n) == 0) return e.second;
    }
    return Value::null();
}

}  // namespace

const Value& Value::null() {
    static const Value shared;
    return shared;
}

const Value& Value::get(const char* key) const {
    if (kind != KindObject) return null();
    return findKey(entries, key, std::strlen(key));
}

const Value& Value::get(const std::string& key) const { return get(key.c_str()); }

const Value& Value::at(int index) const {
    if (index < 0) return null();
    return at(static_cast<size_t>(index));
}

const Value& Value::at(unsigned index) const { return at(static_cast<size_t>(index)); }

const Value& Value::at(size_t index) const {
    if (kind != KindArray || index >= elements.size()) return null();
    return elements[index];
}

size_t Value::size() const {
    if (kind == KindArray) return elements.size();
    if (kind == KindObject) return entries.size();
    return 0;
}

const std::vector<Value>& Value::items() const {
    return kind == KindArray ? elements : emptyElements();
}

const std::vector<Entry>& Value::members() const {
    return kind == KindObject ? entries : emptyEntries();
}

const std::string& Value::str() const { return kind == KindString ? text : emptyText(); }

std::string Value::str(const char* fallback) const {
    return kind == KindString ? text : std::string(fallback);
}

double Value::num(double fallback) const {
    if (kind == KindNumber) return number;
    if (kind == KindBool) return boolean ? 1.0 : 0.0;
    return fallback;
}

int Value::asInt(int fallback) const {
    if (kind != KindNumber || std::isnan(number)) return fallback;
    // Saturate rather than cast an out-of-range double, which is undefined.
    if (number >= 2147483647.0) return INT_MAX;
    if (number <= -2147483648.0) return INT_MIN;
    return static_cast<int>(number);
}

bool Value::flag(bool fallback) const {
    if (kind == KindBool) return boolean;
    if (kind == KindNumber) return number != 0;  // NaN compares unequal: true
    return fallback;
}

void Value::set(const std::string& key, Value v) {
    if (kind != KindObject) {
        kind = KindObject;
        boolean = false;
        number = 0;
        text.clear();
        elements.clear();
        entries.clear();
    }
    for (Entry& e : entries) {
        if (e.first == key) {
            e.second = std::move(v);
            return;
        }
    }
    entries.emplace_back(key, std::move(v));
}

std::vector<std::string> stringList(const Value& v) {
    std::vector<std::string> out;
    out.reserve(v.items().size());
    for (const Value& e : v.items()) out.push_back(e.str());
    return out;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Parser helpers
// ---------------------------------------------------------------------------------------------

namespace {

// The children of every container still open, kept on two stacks per thread. A container
// moves its children into one exactly sized vector when it closes, so no element vector ever
// grows by reallocation and copies.
struct Scratch {
    std::vector<Value> values;
    std::vector<Entry> entries;
};

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

// Gives memory back after an unusually large document; both stacks are empty between parses.
void trimScratch(Scratch& s) {
    constexpr size_t keep = 1 << 16;
    if (s.values.capacity() > keep) std::vector<Value>().swap(s.values);
    if (s.entries.capacity() > keep) std::vector<Entry>().swap(s.entries);
}

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline void skipSpace(Cursor& c) {
    while (c.pos < c.end && isSpace(*c.pos)) ++c.pos;
}

inline bool isNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Tells an overflow from an underflow for a text the conversion found out of range, from the
// decimal exponent of its first significant digit.
double outOfRange(const char* p, const char* e, bool negative) {
    long exp10 = 0;
    bool seenDigit = false, seenPoint = false;
    for (; p < e && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            seenPoint = true;
        } else if (*p >= '0' && *p <= '9') {
            if (*p != '0') seenDigit = true;
            if (seenDigit && !seenPoint) ++exp10;
            if (!seenDigit && seenPoint) --exp10;
        }
    }
    if (p < e) {
        ++p;
        bool minus = p < e && *p == '-';
        if (p < e && (*p == '-' || *p == '+')) ++p;
        long x = 0;
        for (; p < e && *p >= '0' && *p <= '9'; ++p) x = x < 100000 ? x * 10 + (*p - '0') : x;
        exp10 += minus ? -x : x;
    }
    double magnitude = exp10 > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

// Converts the scanned number text like the C library's string-to-double conversion in the
// "C" locale: the longest valid prefix counts, no valid prefix gives 0, overflow gives an
// infinity. Independent of the process locale, which the desktop toolkit may change.
double toNumber(const char* p, const char* e) {
    // Fast path: an optional minus, digits and an optional fraction, 15 digits at most. The
    // digits are exact in a double, and so is a power of ten up to 1e22, so one division gives
    // the correctly rounded value, as the general conversion would.
    static const double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* q = p;
    const bool negative = q < e && *q == '-';
    if (negative) ++q;
    if (q < e && e - q <= 16) {
        uint64_t n = 0;
        int digits = 0, fraction = -1;
        const char* d = q;
        for (; d < e; ++d) {
            if (*d >= '0' && *d <= '9') {
                n = n * 10 + uint64_t(*d - '0');
                ++digits;
                if (fraction >= 0) ++fraction;
            } else if (*d == '.' && fraction < 0 && digits > 0) {
                fraction = 0;
            } else {
                break;
            }
        }
        if (d == e && digits > 0 && digits <= 15 && fraction != 0) {
            double v = double(n);
            if (fraction > 0) v /= pow10[fraction];
            return negative ? -v : v;
        }
    }
    // The C conversion takes one leading plus sign; from_chars takes none.
    if (*p == '+' && p + 1 < e && p[1] != '+' && p[1] != '-') ++p;
    double v = 0;
    auto [end, ec] = std::from_chars(p, e, v, std::chars_format::general);
    (void)end;
    if (ec == std::errc::invalid_argument) return 0;
    if (ec == std::errc::result_out_of_range) return outOfRange(p, e, *p == '-');
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Parser
// ---------------------------------------------------------------------------------------------

namespace {

Value readArray(Cursor& c, Scratch& s);
Value readObject(Cursor& c, Scratch& s);
void readString(Cursor& c, std::string& out);

// Reads a number into out, or leaves out null and ends the input when no number byte is there.
// The whole run of number bytes is taken, however long, so the data after it is still read.
void readNumber(Cursor& c, Value& out) {
    const char* start = c.pos;
    const char* p = start;
    while (p < c.end && isNumberByte(*p)) ++p;
    if (p == start) {  // a stray bracket, comma, colon or letter
        c.pos = c.end;
        return;
    }
    c.pos = p;
    out.kind = KindNumber;
    out.number = toNumber(start, p);
}

// Reads a value that is not an array or object into out, which is null on entry. Scalars are
// written in place, so array elements and member values need no extra move.
void readScalar(Cursor& c, Value& out) {
    const size_t left = size_t(c.end - c.pos);
    switch (*c.pos) {
        case '"':
            out.kind = KindString;
            readString(c, out.text);
            return;
        case 't':
        case 'f': {
            const bool t = *c.pos == 't';
            const size_t n = t ? 4 : 5;
            if (left >= n && std::memcmp(c.pos, t ? "true" : "false", n) == 0) {
                c.pos += n;
                out.kind = KindBool;
                out.boolean = t;
            } else {
                c.pos = c.end;
            }
            return;
        }
        case 'n':  // the bytes are not compared
            c.pos += left < 4 ? left : 4;
            return;
        default: readNumber(c, out);
    }
}

inline bool opensContainer(char b) { return b == '[' || b == '{'; }

// Reads a value at c into slot, a null value at the top of one of the scratch stacks. A
// container is built first and moved in, since building it may move the stack.
template <class Stack, class Slot>
void readInto(Cursor& c, Scratch& s, Stack& stack, Slot slot) {
    skipSpace(c);
    if (c.pos >= c.end) return;
    if (opensContainer(*c.pos)) {
        const size_t at = stack.size() - 1;
        Value v = *c.pos == '[' ? readArray(c, s) : readObject(c, s);
        slot(stack[at]) = std::move(v);
    } else {
        readScalar(c, slot(stack.back()));
    }
}

Value readValue(Cursor& c, Scratch& s) {
    skipSpace(c);
    Value v;
    if (c.pos >= c.end) return v;
    if (*c.pos == '[') return readArray(c, s);
    if (*c.pos == '{') return readObject(c, s);
    readScalar(c, v);
    return v;
}

// Appends code point cp as UTF-8 (lone surrogates included, as three bytes).
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The bytes after a backslash; c.pos is on the byte after the backslash, which exists.
void readEscape(Cursor& c, std::string& out) {
    char e = *c.pos++;
    switch (e) {
        case 'b': out += '\b'; return;
        case 'f': out += '\f'; return;
        case 'n': out += '\n'; return;
        case 'r': out += '\r'; return;
        case 't': out += '\t'; return;
        case 'u': break;
        default: out += e; return;  // the quote, backslash, slash and any other byte
    }
    uint32_t cp = parseHex4(c);
    if (cp >= 0xD800 && cp <= 0xDBFF && c.end - c.pos >= 2 && c.pos[0] == '\\' &&
        c.pos[1] == 'u') {
        c.pos += 2;
        uint32_t low = parseHex4(c);
        // The second group is taken whatever it is; the sum stays within 0x2400..0x1123FF.
        cp = 0x10000 + ((cp - 0xD800) << 10) + low - 0xDC00;
    }
    appendUtf8(out, cp);
}

// After a child: a comma continues (true); the closing byte is consumed and ends the
// container; anything else ends it and the input.
bool nextChild(Cursor& c, char close) {
    skipSpace(c);
    if (c.pos >= c.end) return false;
    if (*c.pos == ',') {
        ++c.pos;
        return true;
    }
    if (*c.pos == close) ++c.pos;
    else c.pos = c.end;
    return false;
}

// Reads the children of the container whose bracket is at c, one readChild call each (false
// when it ended the input), up to the closing byte. False when the container nests too deep;
// the input then ends there.
template <class ReadChild>
bool readChildren(Cursor& c, char close, ReadChild readChild) {
    ++c.pos;
    if (c.depth >= maxDepth) {
        c.pos = c.end;
        return false;
    }
    ++c.depth;
    skipSpace(c);
    if (c.pos < c.end && *c.pos == close) ++c.pos;
    else
        while (c.pos < c.end && readChild() && nextChild(c, close)) {
        }
    --c.depth;
    return true;
}

// Moves the children above base off a scratch stack into one exactly sized vector.
template <class T>
void takeChildren(std::vector<T>& stack, size_t base, std::vector<T>& out) {
    auto first = stack.begin() + std::ptrdiff_t(base);
    out.assign(std::make_move_iterator(first), std::make_move_iterator(stack.end()));
    stack.erase(first, stack.end());
}

Value readArray(Cursor& c, Scratch& s) {
    const size_t base = s.values.size();
    Value v;
    const bool read = readChildren(c, ']', [&] {
        s.values.emplace_back();
        readInto(c, s, s.values, [](Value& e) -> Value& { return e; });
        return true;
    });
    if (!read) return v;
    v.kind = KindArray;
    takeChildren(s.values, base, v.elements);
    return v;
}

Value readObject(Cursor& c, Scratch& s) {
    const size_t base = s.entries.size();
    Value v;
    const bool read = readChildren(c, '}', [&] {
        skipSpace(c);
        if (c.pos >= c.end || *c.pos != '"') {  // an unquoted key, or '}' after a comma
            c.pos = c.end;
            return false;
        }
        Entry& e = s.entries.emplace_back();
        readString(c, e.first);
        skipSpace(c);
        if (c.pos < c.end && *c.pos == ':') ++c.pos;  // a missing colon is tolerated
        readInto(c, s, s.entries, [](Entry& m) -> Value& { return m.second; });
        return true;
    });
    if (!read) return v;
    v.kind = KindObject;
    takeChildren(s.entries, base, v.entries);
    return v;
}

}  // namespace

namespace {

void readString(Cursor& c, std::string& out) {
    if (c.pos < c.end) ++c.pos;  // the opening quote
    // Plain runs are copied in one piece; most strings have no escape at all.
    const char* run = c.pos;
    while (c.pos < c.end) {
        char b = *c.pos;
        if (b == '"') {
            out.append(run, c.pos);
            ++c.pos;
            return;
        }
        if (b == '\\') {
            out.append(run, c.pos);
            ++c.pos;
            if (c.pos >= c.end) {  // a backslash as the last byte stands for itself
                out += '\\';
                return;
            }
            readEscape(c, out);
            run = c.pos;
            continue;
        }
        ++c.pos;
    }
    out.append(run, c.pos);  // no closing quote: what was read so far
}

}  // namespace

std::string parseString(Cursor& c) {
    std::string out;
    readString(c, out);
    return out;
}

uint32_t parseHex4(Cursor& c) {
    uint32_t v = 0;
    for (int i = 0; i < 4 && c.pos < c.end; ++i, ++c.pos) {
        int d = hexDigit(*c.pos);
        v = (v << 4) + uint32_t(d < 0 ? 0 : d);
    }
    return v;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Parser entry points
// ---------------------------------------------------------------------------------------------

namespace {

template <class Read>
auto withScratch(Cursor& c, Read read) {
    Scratch& s = scratch();
    auto v = read(c, s);
    trimScratch(s);
    return v;
}

}  // namespace

Value parseValue(Cursor& c) { return withScratch(c, readValue); }

Value parseArray(Cursor& c) {
    if (c.pos >= c.end) return Value{};
    return withScratch(c, readArray);
}

Value parseObject(Cursor& c) {
    if (c.pos >= c.end) return Value{};
    return withScratch(c, readObject);
}

Value parseRange(const char* first, const char* last) {
    Cursor c{first, last, 0};
    return parseValue(c);
}

Value parseRange(const uint8_t* first, const uint8_t* last) {
    return parseRange(reinterpret_cast<const char*>(first), reinterpret_cast<const char*>(last));
}

Value parse(std::string_view text) { return parseRange(text.data(), text.data() + text.size()); }

}  // namespace json
