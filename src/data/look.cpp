// Looks: defaults, the JSON forms in both directions and the picture-cache key.
#include "data/look.h"

#include "data/catalogue.h"
#include "data/json_write.h"

namespace data {

namespace {

// Colours index the catalogue's lists; before the catalogue is read they are bounded by this.
constexpr size_t kMaxColours = 64;
// The figure painter draws five heights and five weights, and vitiligo patterns 1 to 4.
constexpr size_t kShapes = 5;

// A number member (truncated, saturated) that indexes its table replaces the default; any other
// number names nothing and keeps it, as does any other kind. The painter draws every index past
// a colour list as the default, so such looks share one cache key instead of one each.
void readIndex(const json::Value& v, const char* key, int& field, size_t tableSize) {
    const int n = v.get(key).asInt(-1);
    if (n >= 0 && size_t(n) < tableSize) field = n;
}

size_t colours(const std::vector<Named>& list) { return list.empty() ? kMaxColours : list.size(); }

// Ids of styles and clothes are short: a longer text names nothing and would only make the
// look's cache key (and every picture cache keyed by it) as long as itself.
constexpr size_t kMaxIdBytes = 64;

// A string member of at most kMaxIdBytes replaces the default; anything else keeps it.
void readText(const json::Value& v, const char* key, std::string& field) {
    const json::Value& m = v.get(key);
    if (m.kind == json::KindString && m.text.size() <= kMaxIdBytes) field = m.text;
}

void appendField(std::string& key, const std::string& text, bool dashWhenEmpty) {
    key += '|';
    key += text.empty() && dashWhenEmpty ? std::string("-") : text;
}

}  // namespace

Look defaultHair(const std::string& sex) {
    Look look;
    look.sex = sex;
    look.hair = sex == "female" ? "long" : "short";
    return look;
}

Look lookFromJson(const json::Value& v) {
    const json::Value& sex = v.get("sex");
    Look look = defaultHair(sex.kind == json::KindString && sex.text == "female" ? "female"
                                                                                 : "male");
    if (v.kind == json::KindNull) return look;
    readIndex(v, "height", look.height, kShapes);
    readIndex(v, "weight", look.weight, kShapes);
    readIndex(v, "skin", look.skin, colours(skins));
    readIndex(v, "vitiligo", look.vitiligo, kShapes);
    readIndex(v, "hairColour", look.hairColour, colours(hairColours));
    readIndex(v, "eyes", look.eyes, colours(eyes));
    readText(v, "hair", look.hair);
    readText(v, "facial", look.facial);
    readText(v, "tights", look.tights);
    readText(v, "streaks", look.streaks);
    const json::Value& outfit = v.get("outfit");
    for (int i = 0; i < slotCount; ++i) readText(outfit, slotIds[size_t(i)], look.outfit[size_t(i)]);
    return look;
}

std::string outfitToJson(const Look& look) {
    std::string m;
    for (int i = 0; i < slotCount; ++i) {
        const std::string& id = look.outfit[size_t(i)];
        if (id.empty()) json::addRaw(m, slotIds[size_t(i)], "null");
        else json::addString(m, slotIds[size_t(i)], id);
    }
    return json::wrapObject(m);
}

std::string lookToJson(const Look& look) {
    std::string m;
    json::addString(m, "sex", look.sex);
    json::addNumber(m, "height", look.height);
    json::addNumber(m, "weight", look.weight);
    json::addNumber(m, "skin", look.skin);
    json::addNumber(m, "vitiligo", look.vitiligo);
    json::addString(m, "hair", look.hair);
    json::addNumber(m, "hairColour", look.hairColour);
    json::addNumber(m, "eyes", look.eyes);
    json::addString(m, "facial", look.facial);
    json::addRaw(m, "outfit", outfitToJson(look));
    return json::wrapObject(m);
}

std::string lookKey(const Look& look) {
    std::string key = look.sex;
    key.reserve(96);
    for (int n : {look.height, look.weight, look.skin, look.vitiligo}) appendField(key, json::intText(n), false);
    appendField(key, look.hair, false);
    appendField(key, json::intText(look.hairColour), false);
    appendField(key, json::intText(look.eyes), false);
    appendField(key, look.facial, false);
    appendField(key, look.tights, true);
    appendField(key, look.streaks, true);
    for (const std::string& id : look.outfit) appendField(key, id, true);
    return key;
}

int slotIndex(const std::string& name) {
    for (int i = 0; i < slotCount; ++i) {
        if (name == slotIds[size_t(i)]) return i;
    }
    return -1;
}

}  // namespace data
