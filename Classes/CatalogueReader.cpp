#include "CatalogueReader.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>

#include "engine/Log.h"

using engine::log;

namespace {

constexpr const char* kProductGroup = "7:新品上线";

// Catalogue addresses come from outside: only web addresses are fetched, never local files.
bool isWebAddress(std::string_view address) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        return address.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), address.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return startsWithNoCase("http://") || startsWithNoCase("https://");
}

// An answer that cannot be used is left with its reason in the log, as every bad file from outside.
std::nullopt_t notUsed(const std::string& why) {
    log("catalogue answer not used: %s", why.c_str());
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> readCatalogue(std::string_view body) {
    if (body.size() > kMaxCatalogueBytes) {
        log("catalogue of %zu bytes refused", body.size());
        return std::nullopt;
    }
    rapidjson::Document answer;
    // Iterative: deeply nested brackets must not use up the main thread's stack.
    answer.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    if (answer.HasParseError())
        return notUsed("not JSON");
    if (!answer.IsObject())
        return notUsed("not a JSON object");
    // Read through a const view: its iterators compare with a single candidate under C++20.
    const rapidjson::Value& root = answer;
    auto code = root.FindMember("code");
    if (code == root.MemberEnd() || !code->value.IsString() ||
        std::string_view(code->value.GetString()) != "0")
        return notUsed("its \"code\" is not the string \"0\"");
    auto obj = root.FindMember("obj");
    if (obj == root.MemberEnd() || !obj->value.IsObject())
        return notUsed("no \"obj\" object");
    auto products = obj->value.FindMember(kProductGroup);
    if (products == obj->value.MemberEnd() || !products->value.IsArray())
        return notUsed(std::string("no \"") + kProductGroup + "\" list in \"obj\"");

    std::vector<std::string> addresses;
    for (const auto& product : products->value.GetArray()) {
        if (!product.IsObject()) {
            log("product that is not an object skipped");
            continue;
        }
        auto path = product.FindMember("image_path");
        if (path == product.MemberEnd() || !path->value.IsString()) {
            log("product without a picture address skipped");
            continue;
        }
        std::string address(path->value.GetString(), path->value.GetStringLength());
        if (!isWebAddress(address)) {
            log("refused picture address (not http or https): %s", address.c_str());
            continue;
        }
        addresses.push_back(std::move(address));
    }
    return addresses;
}
