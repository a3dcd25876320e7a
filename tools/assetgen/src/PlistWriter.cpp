#include "PlistWriter.h"

#include <cstdio>
#include <stdexcept>

namespace assetgen {
namespace {

void appendEscaped(std::string& out, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        switch (text[i]) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += text[i];
                break;
        }
    }
}

std::string realText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

void writeValue(std::string& out, const rapidjson::Value& value, int depth) {
    const std::string indent(static_cast<size_t>(depth), '\t');
    if (value.IsObject()) {
        out += indent + "<dict>\n";
        for (const auto& member : value.GetObject()) {
            out += indent + "\t<key>";
            appendEscaped(out, member.name.GetString(), member.name.GetStringLength());
            out += "</key>\n";
            writeValue(out, member.value, depth + 1);
        }
        out += indent + "</dict>\n";
    } else if (value.IsArray()) {
        out += indent + "<array>\n";
        for (const auto& item : value.GetArray()) writeValue(out, item, depth + 1);
        out += indent + "</array>\n";
    } else if (value.IsString()) {
        out += indent + "<string>";
        appendEscaped(out, value.GetString(), value.GetStringLength());
        out += "</string>\n";
    } else if (value.IsBool()) {
        out += indent + (value.GetBool() ? "<true/>\n" : "<false/>\n");
    } else if (value.IsInt64()) {
        out += indent + "<integer>" + std::to_string(value.GetInt64()) + "</integer>\n";
    } else if (value.IsNumber()) {
        out += indent + "<real>" + realText(value.GetDouble()) + "</real>\n";
    } else {
        throw std::runtime_error("a property list cannot hold null");
    }
}

}  // namespace

std::string plistXml(const rapidjson::Value& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

}  // namespace assetgen
