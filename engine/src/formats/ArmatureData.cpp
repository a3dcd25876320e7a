/*
 * Turns the JSON text of a Cocos Studio armature export into plain structs and looks entries up in
 * them by name. Loading reads the file, hands its text to the parser and returns either a complete
 * result or nothing, with the reason reported. A reader object walks the document from the root
 * down to bones, displays, movements and frames, and the first structural error stops it. Numbers
 * out of range do not stop the walk; they are noted and refuse the whole file at the end.
 */
#include "engine/ArmatureData.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Json.h"
#include "engine/Trace.h"

namespace engine {

namespace {

using rapidjson::Value;
constexpr float kColorMax = 255.f;
// Far more bones than any character has; bone chains are walked recursively when drawn.
constexpr size_t kMaxBones = 1024;

// Use one reader per document, as badNumber_ is never cleared. Structural errors travel up as
// false with why_ already filled in, so callers only pass the failure on and must not overwrite
// the reason.
class ArmatureReader {
  public:
    explicit ArmatureReader(std::string& why) : why_(why) {}

    std::optional<ArmatureFileData> read(std::string_view text) {
        rapidjson::Document doc;
        // The iterative flag makes RapidJSON keep its parse stack on the heap, so deeply nested
        // input cannot exhaust the call stack. Passing the length means the text needs no
        // terminating zero.
        doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (doc.HasParseError())
            return fail(std::string("bad JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                        " at offset " + std::to_string(doc.GetErrorOffset()));
        if (!doc.IsObject())
            return fail("root is not an object");
        ArmatureFileData file;
        file.contentScale = real(doc, "content_scale", 1);
        const Value* armatures = json::member(doc, "armature_data");
        if (!armatures)
            return fail(json::member(doc, "armature") && json::member(doc, "frameRate")
                            ? "a DragonBones export (\"armature\", \"frameRate\"): only the Cocos Studio "
                              "export (\"armature_data\") is read"
                            : "no armature_data");
        if (!forEachObject(*armatures, "armature_data", [&](const Value& a) { return armature(a, file); }))
            return std::nullopt;
        // Animations are optional, unlike armatures: a file without this key still loads, with an
        // empty list.
        if (const Value* animations = json::member(doc, "animation_data")) {
            if (!forEachObject(*animations, "animation_data",
                               [&](const Value& a) { return animation(a, file); }))
                return std::nullopt;
        }
        if (!strings(doc, "config_file_path", file.configFilePaths))
            return std::nullopt;
        if (!strings(doc, "config_png_path", file.configPngPaths))
            return std::nullopt;
        // This has to come after everything is read, since real() and whole() can only note a bad
        // number and hand back the fallback. Returning the file without this check would let those
        // fallbacks pass as data.
        if (!badNumber_.empty())
            return fail("number out of range for \"" + badNumber_ + "\"");
        return file;
    }

  private:
    // Calls f on each element of an array that must hold objects.
    template <class F>
    bool forEachObject(const Value& array, const char* what, F&& f) {
        if (!array.IsArray())
            return failed(std::string(what) + " is not an array");
        for (const Value& item : array.GetArray()) {
            if (!item.IsObject())
                return failed(std::string(what) + " holds a non-object");
            // f returns false to stop the walk and must have set why_ by then. An empty array
            // counts as success.
            if (!f(item))
                return false;
        }
        return true;
    }

    // A missing key is fine and leaves the caller's list empty, but a key that is present with
    // anything other than an array of objects fails the file.
    template <class F>
    bool forEachOptional(const Value& owner, const char* key, F&& f) {
        const Value* array = json::member(owner, key);
        return !array || forEachObject(*array, key, std::forward<F>(f));
    }

    bool strings(const Value& owner, const char* key, std::vector<std::string>& out) {
        const Value* array = json::member(owner, key);
        if (!array)
            return true;
        if (!array->IsArray())
            return failed(std::string(key) + " is not an array");
        for (const Value& item : array->GetArray()) {
            if (!item.IsString())
                return failed(std::string(key) + " holds a non-string");
            out.emplace_back(item.GetString(), item.GetStringLength());
        }
        return true;
    }

    // The name must be present and a string, though an empty one is accepted. Duplicates are not
    // refused either; lookups then find the first.
    bool name(const Value& v, const char* what, std::string& out) {
        const Value* n = json::member(v, "name");
        if (!n || !n->IsString())
            return failed(std::string(what) + " without a name");
        out.assign(n->GetString(), n->GetStringLength());
        return true;
    }

    // Scales default to 1 and the rest to 0, so an object with none of these keys gives a
    // transform that changes nothing.
    ArmatureTransform transform(const Value& v) {
        ArmatureTransform t;
        t.x = real(v, "x");
        t.y = real(v, "y");
        t.scaleX = real(v, "cX", 1);
        t.scaleY = real(v, "cY", 1);
        t.skewX = real(v, "kX");
        t.skewY = real(v, "kY");
        return t;
    }

    // The armature is built in a local and moved into the file only once all its bones have been
    // read and counted, so a failure leaves no half-filled entry behind.
    bool armature(const Value& a, ArmatureFileData& file) {
        ArmatureData data;
        if (!name(a, "armature", data.name))
            return false;
        bool ok = forEachOptional(a, "bone_data", [&](const Value& b) {
            ArmatureBoneData bone;
            if (!name(b, "bone", bone.name))
                return false;
            bone.parent = json::stringOr(b, "parent");
            bone.transform = transform(b);
            bone.z = whole(b, "z");
            bool displaysOk = forEachOptional(b, "display_data", [&](const Value& d) {
                ArmatureDisplayData display;
                display.name = json::stringOr(d, "name");
                display.displayType = whole(d, "displayType");
                // Only the first skin is used. If the array is missing, empty or starts with a
                // non-object, the display keeps its default skin and the file still loads.
                if (const Value* skins = json::arrayAt(d, "skin_data");
                    skins && !skins->Empty() && (*skins)[0].IsObject())
                    display.skin = transform((*skins)[0]);
                bone.displays.push_back(std::move(display));
                return true;
            });
            if (!displaysOk)
                return false;
            data.bones.push_back(std::move(bone));
            return true;
        });
        if (!ok)
            return false;
        // Exactly 1024 bones pass and 1025 are refused.
        if (data.bones.size() > kMaxBones)
            return failed("armature \"" + data.name + "\" has " + std::to_string(data.bones.size()) +
                          " bones");
        file.armatures.push_back(std::move(data));
        return true;
    }

    bool animation(const Value& a, ArmatureFileData& file) {
        ArmatureAnimationData data;
        if (!name(a, "animation", data.name))
            return false;
        bool ok = forEachOptional(a, "mov_data", [&](const Value& m) {
            ArmatureMovementData mov;
            if (!name(m, "movement", mov.name))
                return false;
            mov.duration = whole(m, "dr");
            mov.loop = json::boolOr(m, "lp", true);
            mov.durationTo = whole(m, "to");
            mov.durationTween = whole(m, "drTW");
            mov.tweenEasing = easing(m);
            mov.scale = real(m, "sc", 1);
            bool bonesOk = forEachOptional(m, "mov_bone_data", [&](const Value& mb) {
                ArmatureMovementBoneData bone;
                if (!name(mb, "movement bone", bone.name))
                    return false;
                bone.delay = real(mb, "dl");
                bone.scale = real(mb, "sc", 1);
                // Restarts for each bone and runs along its frames: if the first lasts 5 and the
                // second 3, neither with an index of its own, they start at 0 and 5, and a third
                // would start at 8.
                int nextIndex = 0;
                bool framesOk = forEachOptional(mb, "frame_data", [&](const Value& f) {
                    bone.frames.push_back(frame(f, nextIndex));
                    const auto& last = bone.frames.back();
                    // The sum is made in long long because an index near INT_MAX plus a duration
                    // would overflow an int; the clamp brings it back into range.
                    nextIndex = static_cast<int>(std::clamp<long long>(
                        static_cast<long long>(last.frameIndex) + last.duration, INT_MIN, INT_MAX));
                    return true;
                });
                if (!framesOk)
                    return false;
                mov.bones.push_back(std::move(bone));
                return true;
            });
            if (!bonesOk)
                return false;
            data.movements.push_back(std::move(mov));
            return true;
        });
        if (!ok)
            return false;
        file.animations.push_back(std::move(data));
        return true;
    }

    // A "twE" that is not a number is passed over in favour of the older key. With neither present
    // the easing is linear.
    int easing(const Value& v) {
        // Newer exports write "twE", older ones "tweenEasing".
        if (const Value* e = json::member(v, "twE"); e && e->IsNumber())
            return whole(v, "twE");
        return whole(v, "tweenEasing", kArmatureEaseLinear);
    }

    ArmatureFrameData frame(const Value& f, int nextIndex) {
        ArmatureFrameData frame;
        frame.duration = whole(f, "dr", 1);
        // Without "fi" a frame starts where the previous one ended.
        frame.frameIndex = whole(f, "fi", nextIndex);
        frame.transform = transform(f);
        frame.displayIndex = whole(f, "dI");
        frame.z = whole(f, "z");
        frame.tweenEasing = easing(f);
        frame.tweenFrame = json::boolOr(f, "tweenFrame", true);
        // Alpha is scaled from 0..255 to 0..1, so 51 becomes 0.2; it is not clamped. A colour
        // without "a" counts as opaque, and a frame without a colour object keeps the struct's
        // default.
        if (const Value* color = json::member(f, "color"); color && color->IsObject())
            frame.alpha = real(*color, "a", kColorMax) / kColorMax;
        frame.event = json::stringOr(f, "evt");
        frame.sound = json::stringOr(f, "sd");
        return frame;
    }

    // Numbers beyond a float (they would turn infinite) or an int are refused: a bone turned by an
    // infinite angle, or a duration wrapped negative, cannot be played.
    float real(const Value& v, std::string_view key, float fallback = 0) {
        // The test looks at the value after narrowing to float: 1e39 is finite as a double but not
        // as a float.
        const double d = json::numberOr(v, key, fallback);
        if (!std::isfinite(static_cast<float>(d))) {
            noteBad(key);
            return fallback;
        }
        return static_cast<float>(d);
    }
    int whole(const Value& v, std::string_view key, int fallback = 0) {
        const Value* m = json::member(v, key);
        if (!m || !m->IsNumber())
            return fallback;
        const double d = m->GetDouble();
        // The range is checked as a double before any conversion to int, so 3000000000 is noted
        // instead of wrapping. A value that is missing or not a number has already taken the
        // fallback without being noted.
        if (!(d >= INT_MIN && d <= INT_MAX)) {
            noteBad(key);
            return fallback;
        }
        return static_cast<int>(json::intOr(v, key, fallback));
    }
    // Only the first bad key is kept for the message. An empty badNumber_ means none was found, so
    // keys must not be empty.
    void noteBad(std::string_view key) {
        if (badNumber_.empty())
            badNumber_ = key;
    }

    bool failed(std::string reason) {
        why_ = std::move(reason);
        return false;
    }
    std::nullopt_t fail(std::string reason) {
        why_ = std::move(reason);
        return std::nullopt;
    }

    std::string& why_;
    std::string badNumber_;  // the first key whose number was out of range
};

// A linear search that returns the first match, or null if there is none. The pointer leads into
// the vector itself, so it is good only until that vector is changed or destroyed.
template <class T>
const T* byName(const std::vector<T>& items, std::string_view name) {
    for (const auto& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

}  // namespace

const ArmatureBoneData* ArmatureData::bone(std::string_view n) const {
    return byName(bones, n);
}
const ArmatureMovementBoneData* ArmatureMovementData::bone(std::string_view n) const {
    return byName(bones, n);
}
const ArmatureMovementData* ArmatureAnimationData::movement(std::string_view n) const {
    return byName(movements, n);
}
const ArmatureData* ArmatureFileData::armature(std::string_view n) const {
    return byName(armatures, n);
}
const ArmatureAnimationData* ArmatureFileData::animation(std::string_view n) const {
    return byName(animations, n);
}

// nameForErrors is used only in the report; the text itself comes from json. Each path on which
// the reader returns nothing has filled in why first.
std::optional<ArmatureFileData> parseArmatureJson(std::string_view json, const std::string& nameForErrors) {
    std::string why;
    auto data = ArmatureReader(why).read(json);
    if (!data)
        reportMissing(nameForErrors, why);
    return data;
}

// A file that cannot be read is reported here and a parse error by parseArmatureJson, so each
// failure is reported once and callers need only test the result.
std::optional<ArmatureFileData> loadArmatureFile(const std::string& fileName) {
    auto text = FileUtils::instance().readText(fileName);
    if (!text) {
        reportMissing(fileName, "file not found");
        return std::nullopt;
    }
    return parseArmatureJson(*text, fileName);
}

}  // namespace engine
