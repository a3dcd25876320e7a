#pragma once
// File names written inside content files (a list of pictures, a tileset's image, an atlas's
// texture, an armature's atlases) come from outside like the files themselves: they may name only
// files of the asset pack. The symlink half of the rule is FileUtils' (a name found through a search
// path must stay below it).
#include <string_view>

namespace engine {

// Whether `name`, read in the content file `namedIn` and taken relative to `folder` (the folder the
// game joins it to: the naming file's own, or "" for the pack's root), stays inside the pack: not
// absolute and no ".." above the pack's root. A folder given as a full path counts from the search
// path that holds it (or from itself, when none does). A refused name is logged, once per refusal.
bool staysInPack(std::string_view folder, std::string_view name, std::string_view namedIn);
// The same test, for a reader that reports the refusal in its own words.
bool isInsidePack(std::string_view folder, std::string_view name);

}  // namespace engine
