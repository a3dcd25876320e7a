#pragma once
// The base of the animal games: a back button to the main screen, the id of the sound effect the
// game started last, and the win flow that lays the win screen over the finished game.
#include <functional>
#include <string>
#include <vector>

#include "GameId.h"
#include "Layout.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

class SKWinLayer;

// A word shown and said: the picture at its place, held, then faded out (the faded picture stays).
struct WordCue {
    const char* picture;
    From from = From::Frame;
    engine::Vec2 place;
    int z = 0;
    int tag = engine::kNodeTagInvalid;
    // Played at once and recorded as the effect started last; none when null.
    const char* sound = nullptr;
    float showSeconds = 1.0f;
    float fadeSeconds = 0.5f;
};

// Whether an atlas goes with the layer or stays in the frame cache for later screens.
enum class AtlasStay { Unloaded, Kept };

class LayerManeger : public engine::Layer {
  public:
    explicit LayerManeger(GameId id) : ownId(id) {}
    ~LayerManeger() override;

    // Builds the layer and its back button; the game's own build runs this first.
    bool init() override;

    // A one-item menu at z-order 999 on the parent: the item shows the two picture files, calls the
    // handler, and the item and the menu both get the tag. The menu is placed at the position.
    void addButton(const std::string& normalImage, const std::string& selectedImage, engine::Node* parent,
                   engine::MenuItem::Callback handler, engine::Vec2 position, int tag);

    // The back button: once only, to a new main screen.
    void BackTuffleMain(engine::Ref* sender);
    void whichLayerWin(int id);
    // Shows the win screen over the game and cuts the last recorded effect 3 s later.
    void winLayerToMain();
    void AutoBackTuffleMain();
    // The child has won: the win flow for this game.
    void WinLayer();

  protected:
    // Plays the effect and records it as the one started last; answers its id.
    int playEffect(const std::string& file, bool loop = false);
    // Runs the step on this layer after the delay; it dies with the layer.
    void afterDelay(float seconds, std::function<void()> step);
    // Loads an atlas into the frame cache; unless kept, it is unloaded when the layer goes.
    void loadAtlas(const std::string& plistFile, AtlasStay stay = AtlasStay::Unloaded);
    // The entry's sprite at its place, stretched to the window's size, each axis on its own, and
    // added at its z-order and tag; its own scale is not used.
    engine::Sprite* addCoverBackground(const LayoutEntry& entry);
    // A picture file so stretched, centred on the window.
    engine::Sprite* addCoverBackground(const std::string& picture, int z, int tag = engine::kNodeTagInvalid);
    engine::Sprite* showWordCue(const WordCue& cue);

    bool backEnabled = true;
    // The effect started last, as the audio engine numbered it; -1 for none.
    int currentEffectId = -1;
    int gameId = 0;
    SKWinLayer* winLayer = nullptr;

  private:
    GameId ownId;
    std::vector<std::string> atlasesToUnload;
};
