#pragma once
// What the two win flows (the animal games' win screen and the maze's) celebrate with: the turning
// rays, the dancing win lion, the star burst, and the replay and main-screen buttons. Where each
// piece goes (z-orders, tags, tint) stays with the flow that uses it.
#include "FrameAnimation.h"
#include "engine/Menu.h"
#include "engine/Node.h"

namespace win {

inline constexpr const char* kWinLionAtlas = "iPad/PublicLayer/image/s13winlionimg";
inline constexpr const char* kWinLayerAtlas = "iPad/PublicLayer/image/WinLayer";
inline constexpr const char* kWinLayerPlist = "iPad/PublicLayer/image/WinLayer.plist";
inline constexpr const char* kWinLayerTexture = "iPad/PublicLayer/image/WinLayer.pvr.ccz";
inline constexpr const char* kPictureList = "iPad/PublicLayer/image/gamebaseimagelist.plist";
inline constexpr const char* kPictureListKey = "baseList";
inline constexpr const char* kParticleFile = "iPad/PublicLayer/image/shopwin.plist";

// The tags the picture list gives the celebration's sprites.
inline constexpr int kBackdropTag = 101;
inline constexpr int kRayOneTag = 103;
inline constexpr int kRayTwoTag = 104;
inline constexpr int kRayThreeTag = 105;
inline constexpr int kRayFourTag = 106;
inline constexpr int kWinLionTag = 107;

// The win lion's dance: frames winlion1 … winlion4, 0.1 s each, for ever.
FrameAnimation winLionDance();

// Starts the rays among the parent's children (tags 103–106) turning for ever, each by its own angle
// every second.
void turnRays(engine::Node* parent);
// Starts the win lion (tag 107 among the parent's children) dancing.
void danceWinLion(engine::Node* parent);
// The star burst at the window's centre, removing itself when done; added to the parent.
void addStarBurst(engine::Node* parent, int z, int tag = engine::kNodeTagInvalid);

// Whether a pressed button shows its pressed picture tinted grey.
enum class PressedTint { Grey, None };
// The menu of the replay and main-screen buttons, at its default place (the window's centre) with
// the buttons above its left; not yet added.
engine::RefPtr<engine::Menu> makeButtons(engine::MenuItem::Callback replay, engine::MenuItem::Callback home,
                                         PressedTint tint);

}  // namespace win
