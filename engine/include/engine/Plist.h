#pragma once
// XML property lists (the format sprite-sheet packers, particle designers and content files use).
// Accessors answer safely on a wrong type: a fallback value, an empty list or a null pointer.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class PlistValue {
  public:
    enum class Type { Dict, Array, String, Integer, Real, Bool, Data, Date };

    PlistValue() = default;  // an empty dict
    static PlistValue dict() { return PlistValue(Type::Dict); }
    static PlistValue array() { return PlistValue(Type::Array); }
    static PlistValue string(std::string s);
    static PlistValue date(std::string iso8601);
    static PlistValue integer(long long v);
    static PlistValue real(double v);
    static PlistValue boolean(bool v);
    static PlistValue data(std::vector<uint8_t> bytes);

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isString() const { return type_ == Type::String; }
    bool isInteger() const { return type_ == Type::Integer; }
    bool isReal() const { return type_ == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isBool() const { return type_ == Type::Bool; }
    bool isData() const { return type_ == Type::Data; }
    bool isDate() const { return type_ == Type::Date; }

    // Text of a string or date; the written text of a number; "true"/"false" for a bool.
    std::string asString(std::string fallback = {}) const;
    // Numbers convert between integer and real; a string holding a number converts too
    // ("12", "0.5"), as packers write numbers both ways. Bools give 0 or 1.
    long long asInt(long long fallback = 0) const;
    double asReal(double fallback = 0) const;
    float asFloat(float fallback = 0) const { return static_cast<float>(asReal(fallback)); }
    // Bool; non-zero number; string "true"/"yes" or a non-zero number.
    bool asBool(bool fallback = false) const;
    // Bytes of a data value (empty otherwise).
    const std::vector<uint8_t>& asData() const;

    // Arrays: the items (empty for other types); at() is null outside the array.
    const std::vector<PlistValue>& asArray() const;
    const PlistValue* at(size_t index) const;
    void push(PlistValue item);

    // Dicts keep their keys in file order; lookup is hashed. find() is null for a missing key or
    // when this is not a dict. keys() and values() run in the same order.
    const PlistValue* find(std::string_view key) const;
    const std::vector<std::string>& keys() const;
    const std::vector<PlistValue>& values() const;
    // Adds or replaces (a replaced key keeps its place).
    void set(std::string key, PlistValue value);

    // Shorthands for a member of a dict.
    std::string stringFor(std::string_view key, std::string fallback = {}) const;
    long long intFor(std::string_view key, long long fallback = 0) const;
    double realFor(std::string_view key, double fallback = 0) const;
    float floatFor(std::string_view key, float fallback = 0) const;
    bool boolFor(std::string_view key, bool fallback = false) const;

    // Items of an array or members of a dict.
    size_t size() const;

  private:
    explicit PlistValue(Type t) : type_(t) {}
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    Type type_ = Type::Dict;
    std::string text_;
    long long integer_ = 0;
    double real_ = 0;
    bool bool_ = false;
    std::vector<uint8_t> data_;
    std::vector<PlistValue> items_;  // array items or dict values
    std::vector<std::string> keys_;
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index_;
};

// Reads a property list through the file search paths. A missing or malformed file is reported
// (log + `missing` trace event naming it) and gives nothing.
[[nodiscard]] std::optional<PlistValue> loadPlist(const std::string& fileName);
[[nodiscard]] std::optional<PlistValue> parsePlist(std::string_view xml, const std::string& nameForErrors);
// The same, with the reason handed back instead of reported.
[[nodiscard]] std::optional<PlistValue> parsePlist(std::string_view xml, std::string& why);

// Writes the XML form (the same the tools write), for generated content.
std::string writePlist(const PlistValue& root);

// The brace strings of atlas files: "{x,y}" and "{{x,y},{w,h}}". Spaces are allowed.
std::optional<std::array<float, 2>> parsePlistPoint(std::string_view text);
std::optional<std::array<float, 4>> parsePlistRect(std::string_view text);

}  // namespace engine
