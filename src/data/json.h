// The JSON value of the whole client and its forgiving parser.
//
// Every server document, API answer and real-time message is parsed into a json::Value and read
// through total accessors: a wrong kind, a missing key or an index out of range gives a shared
// immutable default (null, empty text or list) or the caller's fallback, never an error. The
// parser never fails either: malformed input degrades into null values and shortened containers.
// Writing JSON text is json_write.h's job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace json {

// Kinds of value, as stored in Value::kind.
enum Kind : uint8_t { KindNull = 0, KindBool = 1, KindNumber = 2, KindString = 3, KindArray = 4,
                      KindObject = 5 };

struct Value;
using Entry = std::pair<std::string, Value>;  // one object member: key and value

// One JSON value. Only the payload matching `kind` is meaningful; the others stay empty or zero.
// Copies are deep; a move leaves the source's text, elements and entries empty.
struct Value {
    uint8_t kind = KindNull;
    bool boolean = false;
    double number = 0;            // every JSON number, integral or not
    std::string text;             // UTF-8 bytes of a string
    std::vector<Value> elements;  // array elements in document order
    std::vector<Entry> entries;   // object members in document order, duplicate keys kept

    // Declared here, defaulted below the class, where Entry is a complete type.
    Value();
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    const Value& get(const char* key) const;         // first member with that key, else null
    const Value& get(const std::string& key) const;  // the same, key up to its first NUL byte
    const Value& at(int index) const;                // array element, else null
    const Value& at(unsigned index) const;           // the same for an unsigned index
    const Value& at(size_t index) const;             // the same for a size_t index
    size_t size() const;                             // element or member count; 0 otherwise
    const std::vector<Value>& items() const;         // array elements, else an empty list
    const std::vector<Entry>& members() const;       // object members, else an empty list
    const std::string& str() const;                  // string text, else empty (no conversion)
    std::string str(const char* fallback) const;     // string text, else a copy of fallback
    double num(double fallback = 0) const;           // number; bool 1 or 0; else fallback
    int asInt(int fallback = 0) const;  // number truncated, saturated at the int limits; NaN,
                                        // bool and the other kinds give fallback
    bool flag(bool fallback = false) const;  // bool; number != 0 (NaN true); else fallback

    // Makes this an object (dropping any other payload) and stores v under key: replaces the
    // first member with that key, or appends a new member.
    void set(const std::string& key, Value v);

    static const Value& null();  // the shared immutable null
};

inline Value::Value() = default;
inline Value::Value(const Value&) = default;
inline Value::Value(Value&&) noexcept = default;
inline Value& Value::operator=(const Value&) = default;
inline Value& Value::operator=(Value&&) noexcept = default;
inline Value::~Value() = default;

// One string per array element: its text when a string, empty otherwise; not an array: empty.
std::vector<std::string> stringList(const Value& v);

// The parser's read position over a byte range; parsing never moves pos past end.
struct Cursor {
    const char* pos = nullptr;  // next byte
    const char* end = nullptr;  // one past the last byte
    int depth = 0;              // containers open around pos
};

// Deepest nesting read; a container deeper than this is null and ends the input.
inline constexpr int maxDepth = 512;

Value parse(std::string_view text);                       // the first value of the text
Value parseRange(const char* first, const char* last);    // the same over a byte range
Value parseRange(const uint8_t* first, const uint8_t* last);

// The parse routines, for readers that keep their own cursor. Each reads at c.pos and leaves it
// after what it read (at the end of input when it met something it could not read).
Value parseValue(Cursor& c);        // skips leading whitespace
Value parseArray(Cursor& c);        // c.pos on '['
Value parseObject(Cursor& c);       // c.pos on '{'
std::string parseString(Cursor& c); // c.pos on the opening quote
uint32_t parseHex4(Cursor& c);      // up to four hex digits after "\u"

}  // namespace json
