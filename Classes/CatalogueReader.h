#pragma once
// Reads the product catalogue the more-apps server answers with: the picture address of every
// product in the showing group, in order. The answer comes from the network and may be anything.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Larger than any real catalogue; a bigger answer is not read at all.
inline constexpr size_t kMaxCatalogueBytes = size_t{1} << 20;

// The picture addresses (http or https only; other products are logged and skipped), or nothing
// when the answer as a whole cannot be used (not JSON, an error code, no product group, too big).
std::optional<std::vector<std::string>> readCatalogue(std::string_view body);
