#pragma once
// XML property lists from JSON values: object → dict (keys in order), array → array, string,
// whole number → integer, number with a point → real, true/false.
#include <rapidjson/document.h>

#include <string>

namespace assetgen {

std::string plistXml(const rapidjson::Value& root);

}  // namespace assetgen
