#pragma once
// A strict reader of XML property lists for the checker: the tree with each value's type.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace assetgen {

struct PlistNode {
    enum class Type { Dict, Array, String, Integer, Real, Bool, Data, Date };
    Type type = Type::Dict;
    std::string text;  // string, number, date or data text; "true"/"false"
    std::vector<std::pair<std::string, PlistNode>> members;
    std::vector<PlistNode> items;

    const PlistNode* find(std::string_view key) const;
    bool isNumber() const { return type == Type::Integer || type == Type::Real; }
};

std::optional<PlistNode> parsePlistText(std::string_view xml, std::string& why);
const char* plistTypeName(PlistNode::Type type);

}  // namespace assetgen
