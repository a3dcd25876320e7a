/*
 * Copies a JSON tree recursively into the engine's property list values and lets the engine write
 * them out as XML.
 */
#include "PlistWriter.h"

#include <stdexcept>

#include "engine/Plist.h"

namespace assetgen {
namespace {

engine::PlistValue toPlist(const rapidjson::Value& value) {
    if (value.IsObject()) {
        engine::PlistValue dict = engine::PlistValue::dict();
        // Names and strings are passed with their length, so an embedded zero character does not
        // cut them short.
        for (const auto& member : value.GetObject())
            dict.set(std::string(member.name.GetString(), member.name.GetStringLength()),
                     toPlist(member.value));
        return dict;
    }
    if (value.IsArray()) {
        engine::PlistValue array = engine::PlistValue::array();
        for (const auto& item : value.GetArray()) array.push(toPlist(item));
        return array;
    }
    if (value.IsString())
        return engine::PlistValue::string(std::string(value.GetString(), value.GetStringLength()));
    if (value.IsBool())
        return engine::PlistValue::boolean(value.GetBool());
    // Must come before the general number test, which integers also pass. 200 becomes an integer
    // and 1.5 a real, as does a whole number too large for 64 signed bits.
    if (value.IsInt64())
        return engine::PlistValue::integer(value.GetInt64());
    if (value.IsNumber())
        return engine::PlistValue::real(value.GetDouble());
    // Null is the one JSON type left at this point.
    throw std::runtime_error("a property list cannot hold null");
}

}  // namespace

std::string plistXml(const rapidjson::Value& root) {
    return engine::writePlist(toPlist(root));
}

}  // namespace assetgen
