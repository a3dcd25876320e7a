/*
 * Turns property list text into a tree of PlistNode values. pugixml parses the XML, then a
 * recursive walk converts one element at a time and checks the structure of dicts and the spelling
 * of numbers. The first problem stops the walk, and its reason travels back through the shared
 * "why" string to the caller, who then gets no tree at all. Text is copied into the nodes, so the
 * result outlives the XML document.
 */
#include "PlistRead.h"

#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

namespace assetgen {
namespace {

// Converts one element and, by recursion, what it contains. On false, "why" is set and "out" may
// be half filled, so callers must drop it.
bool readNode(const pugi::xml_node& xml, PlistNode& out, std::string& why) {
    const std::string_view tag = xml.name();
    if (tag == "dict") {
        out.type = PlistNode::Type::Dict;
        for (pugi::xml_node child = xml.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (std::string_view(child.name()) != "key") {
                why = "a dict holds <" + std::string(child.name()) + "> where a <key> belongs";
                return false;
            }
            // A key and its value are siblings in the XML, so the value is the next element after
            // the key, with any stray text between them skipped.
            pugi::xml_node value = child.next_sibling();
            while (value && value.type() != pugi::node_element) value = value.next_sibling();
            if (!value) {
                why = std::string("key \"") + child.text().get() + "\" has no value";
                return false;
            }
            PlistNode member;
            if (!readNode(value, member, why))
                return false;
            // Members keep file order, and a repeated key is stored again rather than rejected.
            out.members.emplace_back(child.text().get(), std::move(member));
            // Steps onto the value so that the loop's own advance lands on the next key. With key
            // a, integer 1, key b, the cursor goes from a to 1 here and then to b.
            child = value;
        }
        return true;
    }
    if (tag == "array") {
        out.type = PlistNode::Type::Array;
        for (pugi::xml_node child = xml.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            PlistNode item;
            if (!readNode(child, item, why))
                return false;
            out.items.push_back(std::move(item));
        }
        return true;
    }
    // An element without text gives an empty string, not null, so an empty string element is
    // valid.
    out.text = xml.text().get();
    if (tag == "string") {
        out.type = PlistNode::Type::String;
    } else if (tag == "integer" || tag == "real") {
        out.type = tag == "integer" ? PlistNode::Type::Integer : PlistNode::Type::Real;
        char* end = nullptr;
        // The converted number is thrown away; only where parsing stopped matters. The node keeps
        // the original text.
        if (tag == "integer")
            std::strtoll(out.text.c_str(), &end, 10);
        else
            std::strtod(out.text.c_str(), &end);
        // The end pointer must reach the terminator: "12x" stops at the x, and "1.5" in an integer
        // stops at the point. Empty text needs its own test, since there the end pointer is at the
        // terminator from the start.
        if (out.text.empty() || *end != '\0') {
            why = "<" + std::string(tag) + "> holds \"" + out.text + "\", not a number";
            return false;
        }
    } else if (tag == "true" || tag == "false") {
        out.type = PlistNode::Type::Bool;
        // A boolean's value is its tag name, so the tag replaces whatever text was read.
        out.text = std::string(tag);
    } else if (tag == "data") {
        // Data stays as the encoded text; nothing is decoded here.
        out.type = PlistNode::Type::Data;
    } else if (tag == "date") {
        out.type = PlistNode::Type::Date;
    } else {
        why = "unknown element <" + std::string(tag) + ">";
        return false;
    }
    return true;
}

}  // namespace

// A linear search that returns the first match when a key is repeated, and null when there is none
// or the node is not a dict. The pointer refers into this node and lasts only as long as its
// members are left unchanged.
const PlistNode* PlistNode::find(std::string_view key) const {
    for (const auto& [name, value] : members)
        if (name == key)
            return &value;
    return nullptr;
}

const char* plistTypeName(PlistNode::Type type) {
    switch (type) {
        case PlistNode::Type::Dict:
            return "dict";
        case PlistNode::Type::Array:
            return "array";
        case PlistNode::Type::String:
            return "string";
        case PlistNode::Type::Integer:
            return "integer";
        case PlistNode::Type::Real:
            return "real";
        case PlistNode::Type::Bool:
            return "bool";
        case PlistNode::Type::Data:
            return "data";
        case PlistNode::Type::Date:
            return "date";
    }
    // Only a value outside the enumeration gets here.
    return "?";
}

std::optional<PlistNode> parsePlistText(std::string_view xml, std::string& why) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        why = std::string("XML error: ") + parsed.description() + " at byte " + std::to_string(parsed.offset);
        return std::nullopt;
    }
    // pugixml answers lookups on a missing node with another null node, so the root can be sought
    // before checking that the plist element exists; the single test below covers both.
    const pugi::xml_node plist = document.child("plist");
    pugi::xml_node root = plist.first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    if (!plist || !root) {
        why = "no <plist> element with a value";
        return std::nullopt;
    }
    PlistNode node;
    if (!readNode(root, node, why))
        return std::nullopt;
    return node;
}

}  // namespace assetgen
