// The JSON text writer. Numbers are formatted with std::to_chars, which prints like printf in
// the "C" locale whatever locale the desktop toolkit has set for the process.
#include "data/json_write.h"

#include <charconv>
#include <cmath>

namespace json {

namespace {

const char hexDigits[] = "0123456789abcdef";

// The length of the well-formed UTF-8 character starting at p (2 to 4 bytes; p[0] >= 0x80),
// or 0 when there is none. Then `bad` is the number of bytes one U+FFFD stands for: the longest
// start of a well-formed character found there, at least the one byte.
size_t utf8Length(const unsigned char* p, const unsigned char* end, size_t& bad) {
    const unsigned char b = p[0];
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range narrows for some leads
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) n = 3;
    else if (b >= 0xF0 && b <= 0xF4) n = 4;
    if (b == 0xE0) lo = 0xA0;       // no overlong three-byte forms
    else if (b == 0xED) hi = 0x9F;  // no surrogate halves
    else if (b == 0xF0) lo = 0x90;  // no overlong four-byte forms
    else if (b == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    bad = 1;
    if (n == 0) return 0;
    for (size_t i = 1; i < n; ++i) {
        const bool ok = p + i < end && p[i] >= (i == 1 ? lo : 0x80) && p[i] <= (i == 1 ? hi : 0xBF);
        if (!ok) {
            bad = i;
            return 0;
        }
    }
    return n;
}

// Bytes of 0x20 and above are copied as they are when they form UTF-8; a sequence that does
// not becomes U+FFFD, so every text sent is valid UTF-8 whatever a string holds (a server
// text with a lone surrogate escape, a cut name).
void appendQuoted(std::string& out, std::string_view bytes) {
    out += '"';
    const char* run = bytes.data();
    const char* end = run + bytes.size();
    for (const char* p = run; p < end; ++p) {
        const unsigned char b = static_cast<unsigned char>(*p);
        if (b >= 0x80) {
            size_t bad = 1;
            const auto* at = reinterpret_cast<const unsigned char*>(p);
            const size_t n = utf8Length(at, reinterpret_cast<const unsigned char*>(end), bad);
            if (n) {
                p += n - 1;
                continue;
            }
            out.append(run, p);
            out += "\xEF\xBF\xBD";
            p += bad - 1;
            run = p + 1;
            continue;
        }
        if (b >= 0x20 && b != '"' && b != '\\') continue;
        out.append(run, p);
        run = p + 1;
        switch (b) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default: {
                const char u[6] = {'\\', 'u', '0', '0', hexDigits[b >> 4], hexDigits[b & 15]};
                out.append(u, 6);
            }
        }
    }
    out.append(run, end);
    out += '"';
}

void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {  // no JSON form: written as null rather than as invalid text
        out += "null";
        return;
    }
    char buf[32];
    char* end;
    // Only a double inside the 64-bit range may be converted to a 64-bit integer.
    if (v >= -9223372036854775808.0 && v < 9223372036854775808.0 &&
        static_cast<double>(static_cast<long long>(v)) == v) {
        end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v)).ptr;
    } else {
        end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17).ptr;
    }
    out.append(buf, end);
}

}  // namespace

void addKey(std::string& members, const char* key) {
    if (!members.empty()) members += ',';
    appendQuoted(members, key);
    members += ':';
}

std::string& addNumber(std::string& members, const char* key, double v) {
    addKey(members, key);
    appendNumber(members, v);
    return members;
}

std::string& addString(std::string& members, const char* key, std::string_view s) {
    addKey(members, key);
    appendQuoted(members, s);
    return members;
}

std::string& addRaw(std::string& members, const char* key, std::string_view jsonText) {
    addKey(members, key);
    members += jsonText;
    return members;
}

std::string wrapObject(const std::string& members) {
    std::string out;
    out.reserve(members.size() + 2);
    out += '{';
    out += members;
    out += '}';
    return out;
}

std::string quote(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 2);
    appendQuoted(out, bytes);
    return out;
}

std::string numberText(double v) {
    std::string out;
    appendNumber(out, v);
    return out;
}

std::string intText(int32_t v) {
    char buf[16];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

Value numberValue(double v) {
    Value out;
    out.kind = KindNumber;
    out.number = v;
    return out;
}

Value objectValue() {
    Value out;
    out.kind = KindObject;
    return out;
}

Value stringValue(std::string&& s) {
    Value out;
    out.kind = KindString;
    out.text = std::move(s);
    s.clear();
    return out;
}

}  // namespace json
