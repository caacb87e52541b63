// Writing JSON text by appending: messages and request bodies are built member by member into
// a "member text" (members without the braces, comma-separated; empty means none yet) and then
// wrapped. Booleans: addKey, then append "true" or "false". Arrays: "[" + texts joined by
// "," + "]". Also the three makers of in-memory values combined with json::Value::set.
//
//   std::string m;
//   json::addString(m, "t", "ghost");
//   json::addKey(m, "on");
//   m += "true";
//   send(json::wrapObject(m));  // {"t":"ghost","on":true}
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/json.h"

namespace json {

void addKey(std::string& members, const char* key);  // [","] + quoted key + ":"
std::string& addNumber(std::string& members, const char* key, double v);       // key: number
std::string& addString(std::string& members, const char* key, std::string_view s);  // key: "s"
std::string& addRaw(std::string& members, const char* key, std::string_view jsonText);  // as is
std::string wrapObject(const std::string& members);  // "{" + members + "}"

// String literal: escapes controls, quote and backslash; UTF-8 is copied as it is, and each
// sequence that is not UTF-8 becomes U+FFFD.
std::string quote(std::string_view bytes);
std::string numberText(double v);  // integral: "%lld"; else "%.17g"; NaN and infinities: null
std::string intText(int32_t v);    // decimal digits, "-" before negatives

Value numberValue(double v);        // a number value
Value objectValue();                // an object without members
Value stringValue(std::string&& s);  // a string value; s is left empty

}  // namespace json
