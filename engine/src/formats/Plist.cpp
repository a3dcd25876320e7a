/*
 * Reads XML property lists into a tree of PlistValue, gives tolerant typed access to that tree and
 * writes it back as XML. On the way in, pugixml builds a document, Parser walks it recursively and
 * the first error abandons the whole parse with a reason. Parsing is strict, but the accessors are
 * lenient: a wrong type or missing key yields the caller's fallback or an empty container. Scalars
 * other than raw data also keep a text form, which both asString and the writer use.
 */
#include "engine/Plist.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>

#include "engine/Codec.h"
#include "engine/FileUtils.h"
#include "engine/Trace.h"

namespace engine {

namespace {

// Deeper nesting than any tool writes; it keeps a forged file from exhausting the stack.
constexpr int kMaxDepth = 256;

// Shared empties let the accessors that return references answer for a value of the wrong type
// without referring to a temporary.
const std::vector<PlistValue> kNoItems;
const std::vector<std::string> kNoKeys;
const std::vector<uint8_t> kNoBytes;

// Returns a view into the caller's characters, so the result must not outlive them. The casts to
// unsigned char are needed because std::isspace is undefined for negative char values.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A whole string as a number, or nothing.
std::optional<double> parseNumber(std::string_view text) {
    // Copied because strtod needs a terminating zero, which a string_view does not promise.
    std::string s(trim(text));
    if (s.empty())
        return std::nullopt;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // Comparing end with the full length refuses trailing text: "12px" stops at the p and yields
    // nothing. A value such as 1e999 is refused through ERANGE.
    if (end != s.c_str() + s.size() || errno == ERANGE)
        return std::nullopt;
    return v;
}

std::optional<long long> parseInteger(std::string_view text) {
    std::string_view s = trim(text);
    // std::from_chars accepts a leading minus but no plus, so "+7" loses its sign character first.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    long long v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text has to be consumed, so "12.5" stops at the dot and fails; a value too large
    // for long long fails through ec.
    if (ec != std::errc() || ptr != s.data() + s.size() || s.empty())
        return std::nullopt;
    return v;
}

// Seventeen significant digits are enough to restore any finite double, so that text is the last
// resort. For 0.1 the loop returns "0.1" at its first precision, 6. NaN compares unequal to
// itself, so it falls through to the 17-digit form.
std::string formatReal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    // Prefer the shortest text that reads back the same.
    for (int precision = 6; precision < 17; ++precision) {
        char shorter[64];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, v);
        if (std::strtod(shorter, nullptr) == v)
            return shorter;
    }
    return buf;
}

// Recursive converter from XML nodes to PlistValue. It keeps a reference to the caller's reason
// string, which therefore has to outlive it.
class Parser {
  public:
    explicit Parser(std::string& why) : why_(why) {}

    std::optional<PlistValue> value(const pugi::xml_node& node, int depth) {
        // The root has depth 0, so a value at depth 256 is still accepted and one at 257 is
        // refused before recursing further.
        if (depth > kMaxDepth)
            return fail("nesting too deep");
        std::string_view tag = node.name();
        if (tag == "dict")
            return dict(node, depth);
        if (tag == "array") {
            PlistValue out = PlistValue::array();
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element)
                    continue;
                auto item = value(child, depth + 1);
                // The nested call has already stored its reason, so returning plain nullopt keeps
                // the innermost message.
                if (!item)
                    return std::nullopt;
                out.push(std::move(*item));
            }
            return out;
        }
        // String text is kept untrimmed, whereas a date is trimmed and stored as text with no
        // check of its format.
        if (tag == "string")
            return PlistValue::string(node.child_value());
        if (tag == "date")
            return PlistValue::date(std::string(trim(node.child_value())));
        if (tag == "integer") {
            auto v = parseInteger(node.child_value());
            if (!v)
                return fail("bad integer \"" + std::string(trim(node.child_value())) + "\"");
            return PlistValue::integer(*v);
        }
        if (tag == "real") {
            auto v = parseNumber(node.child_value());
            if (!v)
                return fail("bad real \"" + std::string(trim(node.child_value())) + "\"");
            return PlistValue::real(*v);
        }
        if (tag == "true")
            return PlistValue::boolean(true);
        if (tag == "false")
            return PlistValue::boolean(false);
        if (tag == "data") {
            std::string reason;
            auto bytes = base64Decode(node.child_value(), reason);
            if (!bytes)
                return fail("data value: " + reason);
            return PlistValue::data(std::move(*bytes));
        }
        return fail("unknown element <" + std::string(tag) + ">");
    }

  private:
    std::optional<PlistValue> dict(const pugi::xml_node& node, int depth) {
        PlistValue out = PlistValue::dict();
        // An optional rather than a plain string, so an empty key is still told apart from no key
        // at all.
        std::optional<std::string> pendingKey;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (!pendingKey) {
                // Elements have to alternate between key and value. Two keys in a row fail as
                // well: the second is parsed as a value and value() does not know the element
                // "key".
                if (std::string_view(child.name()) != "key")
                    return fail("dict entry <" + std::string(child.name()) + "> without a key");
                pendingKey = child.child_value();
                continue;
            }
            auto item = value(child, depth + 1);
            if (!item)
                return std::nullopt;
            out.set(std::move(*pendingKey), std::move(*item));
            // Moving the string out leaves the optional engaged, so without the reset the next key
            // would be read as a value.
            pendingKey.reset();
        }
        if (pendingKey)
            return fail("key \"" + *pendingKey + "\" without a value");
        return out;
    }

    // The nullopt_t result converts to the optional that each caller returns, so storing the
    // reason and failing fit in one return statement.
    std::nullopt_t fail(std::string reason) {
        why_ = std::move(reason);
        return std::nullopt;
    }

    std::string& why_;
};

// Appends v under parent, recursing into containers. The element name carries the type, so a real
// 5.0 may be written as plain 5 and still read back as a real.
void writeValue(const PlistValue& v, pugi::xml_node parent) {
    switch (v.type()) {
        case PlistValue::Type::Dict: {
            pugi::xml_node d = parent.append_child("dict");
            const auto& keys = v.keys();
            const auto& values = v.values();
            // keys and values are parallel, entry i of one belonging to entry i of the other, so
            // the output follows insertion order.
            for (size_t i = 0; i < keys.size(); ++i) {
                d.append_child("key").text().set(keys[i].c_str());
                writeValue(values[i], d);
            }
            break;
        }
        case PlistValue::Type::Array: {
            pugi::xml_node a = parent.append_child("array");
            for (const auto& item : v.asArray()) writeValue(item, a);
            break;
        }
        case PlistValue::Type::String:
            parent.append_child("string").text().set(v.asString().c_str());
            break;
        case PlistValue::Type::Date:
            parent.append_child("date").text().set(v.asString().c_str());
            break;
        case PlistValue::Type::Integer:
            parent.append_child("integer").text().set(v.asString().c_str());
            break;
        case PlistValue::Type::Real:
            parent.append_child("real").text().set(v.asString().c_str());
            break;
        case PlistValue::Type::Bool:
            parent.append_child(v.asBool() ? "true" : "false");
            break;
        case PlistValue::Type::Data:
            parent.append_child("data").text().set(base64Encode(v.asData()).c_str());
            break;
    }
}

// Collects exactly N numbers, treating braces and commas alike as separators. "{{1,2},{3,4}}"
// flushes a number at each separator that follows one and gives 1, 2, 3, 4 for N = 4; a fifth
// number or a missing one fails.
template <size_t N>
std::optional<std::array<float, N>> parseBraced(std::string_view text) {
    std::array<float, N> out{};
    size_t count = 0;
    std::string token;
    auto flush = [&]() -> bool {
        // Adjacent separators, as in "},{", leave an empty token that is skipped. Blanks left in
        // the token merely lead the next number, where parseNumber trims them.
        if (trim(token).empty())
            return true;
        auto v = parseNumber(token);
        token.clear();
        // The count is checked before the store, so a surplus number cannot write past the array.
        if (!v || count >= N)
            return false;
        out[count++] = static_cast<float>(*v);
        return true;
    };
    for (char c : text) {
        if (c == '{' || c == '}' || c == ',') {
            if (!flush())
                return std::nullopt;
        } else {
            token += c;
        }
    }
    // Text without a closing separator still holds its last number in token, hence one more flush
    // before the count is compared.
    if (!flush() || count != N)
        return std::nullopt;
    return out;
}

}  // namespace

PlistValue PlistValue::string(std::string s) {
    PlistValue v(Type::String);
    v.text_ = std::move(s);
    return v;
}

PlistValue PlistValue::date(std::string iso8601) {
    PlistValue v(Type::Date);
    v.text_ = std::move(iso8601);
    return v;
}

// The text is rebuilt from the number, so input such as "+7" is written back as "7".
PlistValue PlistValue::integer(long long i) {
    PlistValue v(Type::Integer);
    v.integer_ = i;
    v.text_ = std::to_string(i);
    return v;
}

PlistValue PlistValue::real(double r) {
    PlistValue v(Type::Real);
    v.real_ = r;
    v.text_ = formatReal(r);
    return v;
}

PlistValue PlistValue::boolean(bool b) {
    PlistValue v(Type::Bool);
    v.bool_ = b;
    v.text_ = b ? "true" : "false";
    return v;
}

PlistValue PlistValue::data(std::vector<uint8_t> bytes) {
    PlistValue v(Type::Data);
    v.data_ = std::move(bytes);
    return v;
}

// Data, arrays and dicts have no text form and give the fallback.
std::string PlistValue::asString(std::string fallback) const {
    switch (type_) {
        case Type::String:
        case Type::Date:
        case Type::Integer:
        case Type::Real:
        case Type::Bool:
            return text_;
        default:
            return fallback;
    }
}

long long PlistValue::asInt(long long fallback) const {
    switch (type_) {
        case Type::Integer:
            return integer_;
        case Type::Real:
            // Converting a double outside the range of long long is undefined, so the limit sits
            // just below 2^63, about 9.223e18. Within it the cast drops the fraction: 2.9 becomes
            // 2 and -2.9 becomes -2.
            if (!std::isfinite(real_) || std::fabs(real_) > 9.2e18)
                return fallback;
            return static_cast<long long>(real_);
        case Type::Bool:
            return bool_ ? 1 : 0;
        case Type::String: {
            // The integer parse goes first because a double cannot hold every long long:
            // 9007199254740993 would lose its last unit. Text such as "12.5" fails here and
            // becomes 12 through the double.
            if (auto i = parseInteger(text_))
                return *i;
            auto d = parseNumber(text_);
            if (!d || !std::isfinite(*d) || std::fabs(*d) > 9.2e18)
                return fallback;
            return static_cast<long long>(*d);
        }
        default:
            return fallback;
    }
}

double PlistValue::asReal(double fallback) const {
    switch (type_) {
        case Type::Integer:
            return static_cast<double>(integer_);
        case Type::Real:
            return real_;
        case Type::Bool:
            return bool_ ? 1.0 : 0.0;
        case Type::String:
            return parseNumber(text_).value_or(fallback);
        default:
            return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    switch (type_) {
        case Type::Bool:
            return bool_;
        case Type::Integer:
            return integer_ != 0;
        case Type::Real:
            return real_ != 0;
        case Type::String: {
            std::string_view s = trim(text_);
            if (s == "true" || s == "YES" || s == "yes" || s == "1")
                return true;
            if (s == "false" || s == "NO" || s == "no")
                return false;
            // Other text counts as a number if it parses, so "0" is false and "2" is true; a word
            // like "maybe" gives the fallback.
            auto number = parseNumber(s);
            return number ? *number != 0 : fallback;
        }
        default:
            return fallback;
    }
}

const std::vector<uint8_t>& PlistValue::asData() const {
    return type_ == Type::Data ? data_ : kNoBytes;
}

const std::vector<PlistValue>& PlistValue::asArray() const {
    return type_ == Type::Array ? items_ : kNoItems;
}

const PlistValue* PlistValue::at(size_t index) const {
    if (type_ != Type::Array || index >= items_.size())
        return nullptr;
    return &items_[index];
}

// Does nothing unless this is an array, so a dict's items_ cannot grow without a matching key.
void PlistValue::push(PlistValue item) {
    if (type_ == Type::Array)
        items_.push_back(std::move(item));
}

// The pointer refers into items_, so a later set that adds a key may leave it dangling.
const PlistValue* PlistValue::find(std::string_view key) const {
    if (type_ != Type::Dict)
        return nullptr;
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second];
}

const std::vector<std::string>& PlistValue::keys() const {
    return type_ == Type::Dict ? keys_ : kNoKeys;
}

const std::vector<PlistValue>& PlistValue::values() const {
    return type_ == Type::Dict ? items_ : kNoItems;
}

// Keeps keys_, items_ and index_ in step: index_ maps a key to its position in the other two. A
// repeated key replaces the value but keeps its first position. Does nothing on a non-dict.
void PlistValue::set(std::string key, PlistValue value) {
    if (type_ != Type::Dict)
        return;
    auto it = index_.find(key);
    if (it != index_.end()) {
        items_[it->second] = std::move(value);
        return;
    }
    // Runs before the push_backs, while items_.size() is still the new entry's position, and
    // before key is moved away. Positions stay valid when the vectors reallocate, as pointers
    // would not.
    index_.emplace(key, items_.size());
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
}

// The fallback covers both a missing key and a value that has no text form.
std::string PlistValue::stringFor(std::string_view key, std::string fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asString(std::move(fallback)) : fallback;
}

long long PlistValue::intFor(std::string_view key, long long fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asInt(fallback) : fallback;
}

double PlistValue::realFor(std::string_view key, double fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asReal(fallback) : fallback;
}

float PlistValue::floatFor(std::string_view key, float fallback) const {
    return static_cast<float>(realFor(key, fallback));
}

bool PlistValue::boolFor(std::string_view key, bool fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asBool(fallback) : fallback;
}

size_t PlistValue::size() const {
    return (type_ == Type::Array || type_ == Type::Dict) ? items_.size() : 0;
}

std::optional<PlistValue> parsePlist(std::string_view xml, std::string& why) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        why = std::string("bad XML: ") + parsed.description() + " at offset " + std::to_string(parsed.offset);
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        why = "no root element";
        return std::nullopt;
    }
    // The plist wrapper is optional: a document whose root is itself a dict or array is parsed
    // directly. Inside a wrapper only the first child element is used.
    if (std::string_view(root.name()) == "plist") {
        pugi::xml_node first;
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) {
                first = child;
                break;
            }
        if (!first) {
            why = "empty <plist>";
            return std::nullopt;
        }
        root = first;
    }
    return Parser(why).value(root, 0);
}

std::optional<PlistValue> parsePlist(std::string_view xml, const std::string& nameForErrors) {
    std::string why;
    // why is a non-const string, so this picks the overload that fills in a reason. Passing a
    // const string would select this same function again.
    auto value = parsePlist(xml, why);
    if (!value)
        reportMissing(nameForErrors, why);
    return value;
}

std::optional<PlistValue> loadPlist(const std::string& fileName) {
    auto text = FileUtils::instance().readText(fileName);
    if (!text) {
        reportMissing(fileName, "file not found");
        return std::nullopt;
    }
    // fileName is const, which selects the overload that reports errors under that name.
    return parsePlist(*text, fileName);
}

// The declaration, doctype and root are appended in the order they must appear, since pugixml
// saves nodes in document order.
std::string writePlist(const PlistValue& root) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node doctype = doc.append_child(pugi::node_doctype);
    doctype.set_value(
        "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    writeValue(root, plist);
    struct Writer : pugi::xml_writer {
        std::string out;
        void write(const void* data, size_t size) override {
            // pugixml may deliver the output in several chunks, so each is appended.
            out.append(static_cast<const char*>(data), size);
        }
    } writer;
    doc.save(writer, "    ");
    return writer.out;
}

std::optional<std::array<float, 2>> parsePlistPoint(std::string_view text) {
    return parseBraced<2>(text);
}

std::optional<std::array<float, 4>> parsePlistRect(std::string_view text) {
    return parseBraced<4>(text);
}

}  // namespace engine
