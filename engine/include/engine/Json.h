#pragma once
// RapidJSON as the engine uses it: wrong-type access must never abort a run, so its assertion is
// turned off and every reader checks types first through the helpers below. Include this header
// instead of <rapidjson/document.h>.
#ifndef RAPIDJSON_ASSERT
#define RAPIDJSON_ASSERT(x) ((void)0)
#endif
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <string>
#include <string_view>

namespace engine::json {

// The member of an object, or null when v is not an object or has no such member.
inline const rapidjson::Value* member(const rapidjson::Value& v, std::string_view key) {
    if (!v.IsObject())
        return nullptr;
    auto it = v.FindMember(rapidjson::Value(rapidjson::StringRef(key.data(), key.size())));
    return it == v.MemberEnd() ? nullptr : &it->value;
}

inline std::string stringOr(const rapidjson::Value& v, std::string_view key, std::string fallback = {}) {
    const rapidjson::Value* m = member(v, key);
    return m && m->IsString() ? std::string(m->GetString(), m->GetStringLength()) : std::move(fallback);
}

inline double numberOr(const rapidjson::Value& v, std::string_view key, double fallback = 0) {
    const rapidjson::Value* m = member(v, key);
    return m && m->IsNumber() ? m->GetDouble() : fallback;
}

inline float floatOr(const rapidjson::Value& v, std::string_view key, float fallback = 0) {
    return static_cast<float>(numberOr(v, key, fallback));
}

// Integers; a real number is truncated; out-of-range values give the fallback.
inline long long intOr(const rapidjson::Value& v, std::string_view key, long long fallback = 0) {
    const rapidjson::Value* m = member(v, key);
    if (!m)
        return fallback;
    if (m->IsInt64())
        return m->GetInt64();
    if (m->IsNumber()) {
        double d = m->GetDouble();
        if (d > -9.2e18 && d < 9.2e18)
            return static_cast<long long>(d);
    }
    return fallback;
}

// true/false; a number is true when non-zero.
inline bool boolOr(const rapidjson::Value& v, std::string_view key, bool fallback = false) {
    const rapidjson::Value* m = member(v, key);
    if (!m)
        return fallback;
    if (m->IsBool())
        return m->GetBool();
    if (m->IsNumber())
        return m->GetDouble() != 0;
    return fallback;
}

// The member when it is an array, else null.
inline const rapidjson::Value* arrayAt(const rapidjson::Value& v, std::string_view key) {
    const rapidjson::Value* m = member(v, key);
    return m && m->IsArray() ? m : nullptr;
}

}  // namespace engine::json
