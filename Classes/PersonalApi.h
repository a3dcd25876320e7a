#pragma once
// Shared sprite helpers: atlases by base name, frame lists by the game's frame-naming rule, endless
// frame animations, and sprites laid out from a property-list description. Static only.
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

class PersonalApi {
  public:
    PersonalApi() = delete;

    // Loads the atlas "<baseName>.plist" (with the picture it names) into the frame cache.
    static void addPlist(const char* baseName);
    // Adds a batch node for "<baseName>.pvr.ccz" to the parent (z-order 0, no tag), then loads
    // "<baseName>.plist". Answers the batch node (owned by the parent), or null when its picture
    // is missing.
    static engine::SpriteBatchNode* addBatchNode2(const std::string& baseName, engine::Node* parent);

    // The name of frame i: the base name, i zero-padded to at least minDigits digits, ".png".
    static std::string frameName(const std::string& baseName, int i, int minDigits);
    // Frames 1..count of the base name from the frame cache, in order; a frame the cache lacks
    // (reported as missing) is left out.
    static std::vector<engine::RefPtr<engine::SpriteFrame>> getArrayOfFrames(int count,
                                                                             const std::string& baseName,
                                                                             int minDigits);
    // Runs on the node, for ever: the frame animation of those frames, then a pause.
    static void buildAction(int count, const std::string& baseName, int minDigits, float secondsPerFrame,
                            float pauseSeconds, engine::Node* target);

    // Adds to the parent one sprite per entry of the array under the key of the layout file.
    static void creatSpriteByPlist(const std::string& layoutFile, const std::string& key,
                                   engine::Node* parent);
};
