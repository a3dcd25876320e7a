/*
 * Runs a maze walk in which a lion moves by itself past six figures placed from a tile map. Each
 * update asks maze::walkStep for the next position, stops at walls, and tests the lion against the
 * figures. A meeting clears isMove, sets isMeeting and stores the figure's index in currentTag,
 * which then selects the question, the reaction and the walking rule. The first five figures show
 * two plates; the right one makes the animal vanish and the walk resumes after a delay. The last
 * figure starts particle bursts and then the change to the win. The map must be loaded before the
 * figures are added.
 */
#include "MazeLayer.h"

#include <array>
#include <cmath>
#include <limits>

#include "Factory.h"
#include "FrameAnimation.h"
#include "MazeWalk.h"
#include "PersonalApi.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

namespace {

constexpr const char* kMetaLayer = "Meta";
constexpr const char* kBackgroundLayer = "Background";
constexpr const char* kFigureGroup = "animals";
constexpr int kMapZOrder = 0;
constexpr int kFigureZOrder = 10;
constexpr int kFirstFigureTag = 11;
constexpr int kMascotIndex = 5;
// Works out to 16. The tag is the base plus the table index, so moving the pomby row in kFigures
// means changing kMascotIndex as well.
constexpr int kMascotTag = kFirstFigureTag + kMascotIndex;
// Marks that no figure has been met yet. It lies outside the range isQuestion accepts, so nothing
// is looked up in the question tables with it.
constexpr int kNoFigure = -1;

// The lion.
constexpr const char* kLionObject = "lion";
constexpr const char* kLionFrame = "t1lionstand1.png";
constexpr const char* kLionStand = "t1lionstand";
constexpr int kLionStandFrames = 2;
constexpr int kLionMeetingFrames = 5;
constexpr const char* kLionWalk = "t1lionwalk";
constexpr int kLionWalkFrames = 8;
constexpr const char* kLionWin = "t1lionwing";
constexpr int kLionWinFrames = 5;
constexpr int kLionWinLoopFirst = 4;
constexpr int kLionWinLoopLast = 5;

// The figures in the order the lion meets them. The elephant stands at the map's "cat" and the cat
// at its "elephant".
struct Figure {
    const char* mapObject;
    const char* frame;
    const char* idle;  // none when null
    int idleFrames;
};
// The row number is the key to everything else: it gives the node tag (sheep: row 4, tag 15),
// becomes currentTag on a meeting, and indexes kQuestions, kReactions and kStandingFrames. Those
// three cover rows 0 to 4 only, so a reordering here has to be repeated in them and in
// kElephantKind.
constexpr std::array<Figure, 6> kFigures{{
    {"dog", "t1dogstand1.png", "t1dogstand", 2},
    {"cat", "t1elephantstand1.png", "t1elephantstand", 2},
    {"elephant", "t1catstand.png", nullptr, 0},
    {"croc", "t1crocstand1.png", nullptr, 0},
    {"sheep", "t1sheepstand.png", nullptr, 0},
    {"pomby", "t1pomby1.png", "t1pomby", 2},
}};

constexpr float kIdleSecondsPerFrame = 0.3f;
constexpr float kIdlePauseSeconds = 0.2f;
constexpr float kWalkSecondsPerFrame = 0.3f;
constexpr float kLionWinSecondsPerFrame = 0.2f;
constexpr float kLionWinPauseSeconds = 0.6f;

constexpr float kPlatesDelaySeconds = 2.0f;
constexpr float kWalkOnDelaySeconds = 2.5f;
constexpr float kBurstSpacingSeconds = 1.0f;
// Counted from the meeting, like the bursts. These start at 0, 1 and 2 seconds, so the change of
// layer comes 1.3 seconds after the last one starts.
constexpr float kWinDelaySeconds = 3.3f;
constexpr float kMusicDelaySeconds = 8.5f;
// The camera follows the lion until here; it never scrolls vertically.
constexpr float kCameraStopX = 1408;

constexpr const char* kOpeningMusic = "iPad/MazeLayer/audio/t1maze.mp3";
constexpr const char* kMazeMusic = "iPad/MazeLayer/audio/t1mazemusic.mp3";
constexpr const char* kPombyParticle = "iPad/MazeLayer/image/mazepomby.plist";
// Below kFigureZOrder, so the burst is drawn behind the mascot but in front of the map.
constexpr int kPombyParticleZOrder = 8;

constexpr const char* kAnimalGoSound = "t1animalgo.wav";
constexpr const char* kRightClickSound = "t1clickright.wav";
constexpr const char* kWrongClickSound = "t1clickwrong.wav";
// Both preloadAudio and unloadAudio walk this one table, which keeps the two in step. Every sound
// named in kReactions is listed here, so a new reaction sound belongs here too.
constexpr std::array<const char*, 17> kEffects{{
    "iPad/TUFlashCard/mp3/bread.mp3",
    "iPad/TUFlashCard/mp3/chocalate.mp3",
    "iPad/TUFlashCard/mp3/pomby.mp3",
    "iPad/TUFlashCard/mp3/hamburger.mp3",
    "iPad/TUFlashCard/mp3/hotdog.mp3",
    "iPad/TUFlashCard/mp3/jello.mp3",
    "iPad/TUFlashCard/mp3/ilovebread.mp3",
    "iPad/TUFlashCard/mp3/ilovechocalate.mp3",
    "iPad/TUFlashCard/mp3/ilovepombys.mp3",
    "iPad/TUFlashCard/mp3/ilovehamburgers.mp3",
    "iPad/TUFlashCard/mp3/ilovehotdogs.mp3",
    "iPad/TUFlashCard/mp3/ilovejello.mp3",
    kAnimalGoSound,
    kRightClickSound,
    kWrongClickSound,
    "t1lionwalkmusic.wav",
    "t1lionwalkend.mp3",
}};

// The food questions. The plates are picture files; each animal's right plate is from one list and
// the other plate from the other list, so the two always differ.
using PlateList = std::array<const char*, 3>;
constexpr PlateList kPlatesA{{"iPad/MazeLayer/image/t1ask2.png", "iPad/MazeLayer/image/t1ask4.png",
                              "iPad/MazeLayer/image/t1ask6.png"}};
constexpr PlateList kPlatesB{{"iPad/MazeLayer/image/t1ask1.png", "iPad/MazeLayer/image/t1ask3.png",
                              "iPad/MazeLayer/image/t1ask5.png"}};
// A right plate carries 101 plus the animal's index, so subtracting 101 gives back currentTag. The
// distractor's 100 gives -1, which matches no animal.
constexpr int kFirstRightPlateTag = 101;
constexpr int kDistractorTag = 100;
constexpr int kPlateZOrder = 100;
constexpr float kPulseHighScale = 2.5f;
constexpr float kPulseUpSeconds = 0.3f;
constexpr float kPlateScale = 2.0f;
constexpr float kPulseDownSeconds = 1.0f;
constexpr unsigned kPulses = 2;

// Where the plates stand, in map points (they scroll with the maze).
struct Question {
    const char* rightPlate;
    const PlateList* distractors;
    bool rightPlateFirst;  // foodMenu1 holds the right plate, else the distractor
    Vec2 menu1At;
    Vec2 menu2At;
};
// Indexed by currentTag. For the dog, row 0, the right plate goes to x 310 and the distractor to x
// 483; for the elephant, row 1, the distractor takes the first place instead.
constexpr std::array<Question, 5> kQuestions{{
    {"iPad/MazeLayer/image/t1ask4.png", &kPlatesB, true, {310, 344}, {483, 334}},
    {"iPad/MazeLayer/image/t1ask3.png", &kPlatesA, false, {924, 393}, {1137, 393}},
    {"iPad/MazeLayer/image/t1ask1.png", &kPlatesA, false, {630, 614.4f}, {798, 614.4f}},
    {"iPad/MazeLayer/image/t1ask5.png", &kPlatesA, false, {1202, 614.4f}, {1372, 614.4f}},
    {"iPad/MazeLayer/image/t1ask6.png", &kPlatesB, true, {1522, 478}, {1671, 480}},
}};

enum class Happy { Frames, Cat, Crocodile };
enum class Refusal { Frames, Shake };
// Which names must be set depends on the two enums. Happy::Frames and Happy::Crocodile pass
// happyName on as a std::string, and Refusal::Frames does the same with refusalName, so there a
// null would be undefined behaviour. Happy::Cat and Refusal::Shake don't read their name or frame
// count, which is why those rows hold nullptr and 0.
struct Reaction {
    std::array<const char*, 2> rightSounds;  // the second may be null
    Happy happy;
    const char* happyName;
    int happyFrames;
    Refusal refusal;
    const char* refusalName;
    int refusalFrames;
    const char* wrongSound;  // none when null
};
constexpr std::array<Reaction, 5> kReactions{{
    {{"iPad/TUFlashCard/mp3/hotdog.mp3", nullptr},
     Happy::Frames,
     "t1dogyes",
     5,
     Refusal::Frames,
     "t1dogno",
     5,
     nullptr},
    {{"iPad/TUFlashCard/mp3/jello.mp3", kAnimalGoSound},
     Happy::Frames,
     "t1elephantyes",
     4,
     Refusal::Shake,
     nullptr,
     0,
     kAnimalGoSound},
    {{"iPad/TUFlashCard/mp3/hamburger.mp3", kAnimalGoSound},
     Happy::Cat,
     nullptr,
     0,
     Refusal::Frames,
     "t1catno",
     2,
     nullptr},
    {{"iPad/TUFlashCard/mp3/bread.mp3", nullptr},
     Happy::Crocodile,
     "t1crocyes",
     16,
     Refusal::Frames,
     "t1crocno",
     5,
     nullptr},
    {{"iPad/TUFlashCard/mp3/chocalate.mp3", kAnimalGoSound},
     Happy::Frames,
     "t1sheepyes",
     3,
     Refusal::Shake,
     nullptr,
     0,
     nullptr},
}};
// The frame each animal stands on after a refusal.
constexpr std::array<const char*, 5> kStandingFrames{
    {"t1dogstand1.png", "t1elephantstand1.png", "t1catstand.png", "t1crocstand1.png", "t1sheepstand.png"}};

constexpr const char* kStarFrame = "t1star.png";
constexpr float kReactionSecondsPerFrame = 0.2f;
constexpr float kCrocodileSecondsPerFrame = 0.1f;
constexpr float kVanishTurnSeconds = 0.2f;
constexpr float kVanishTurnDegrees = 180;
constexpr float kVanishSeconds = 0.8f;
constexpr std::array<const char*, 4> kCatHappyFrames{
    {"t1catyes.png", "t1catstand.png", "t1catyes.png", "t1catstand.png"}};
// The elephant's row in kFigures. animal_wrong_Action uses it to tell the elephant from the sheep,
// the two animals whose refusal is Refusal::Shake.
constexpr int kElephantKind = 1;
constexpr const char* kElephantNoFrame = "t1elephantno.png";
constexpr const char* kSheepNoFrame = "t1sheepno.png";
constexpr int kShakeRefusals = 3;
// An answered animal leaves the encounter scan under a tag of its own.
constexpr int kAnsweredTagOffset = 200;

// True for 0 to 4. The mascot's index 5 and kNoFigure both fail, so callers can use this as the
// bounds check before indexing the per-animal tables.
bool isQuestion(int tag) {
    return tag >= 0 && tag < static_cast<int>(kQuestions.size());
}

using Frames = std::vector<RefPtr<SpriteFrame>>;

Frames framesOf(int count, const std::string& name) {
    return PersonalApi::getArrayOfFrames(count, name, 1);
}

// A frame the cache doesn't know is left out, so an animation gets shorter instead of holding a
// null frame.
void append(Frames& frames, const char* frameName) {
    if (auto frame = SpriteFrameCache::instance().spriteFrameByName(frameName))
        frames.emplace_back(frame);
}

// Gives null when there are no frames, so callers have to test the result before running it or
// putting it into a sequence.
RefPtr<Animate> animate(Frames frames, float secondsPerFrame) {
    if (frames.empty())
        return nullptr;
    return Animate::create(Animation::create(std::move(frames), secondsPerFrame));
}

}  // namespace

RefPtr<MazeLayer> MazeLayer::create() {
    return createInit<MazeLayer>();
}

RefPtr<Scene> MazeLayer::scene() {
    return sceneOf<MazeLayer>();
}

MazeLayer::~MazeLayer() {
    unscheduleUpdate();
    unloadAudio();
    animalArray.clear();
}

// Building ------------------------------------------------------------------------------------------

bool MazeLayer::init() {
    if (!initWithIntroduceName(kMazeLayerId))
        return false;
    // Without a map the layer still initialises: addFigures then logs and returns, and update does
    // nothing as long as there is no player.
    if (auto map = TMXTiledMap::create(mapFile)) {
        tileMap = map.get();
        metaLayer = map->layerNamed(kMetaLayer);
        backgroundLayer = map->layerNamed(kBackgroundLayer);
        addChild(map, kMapZOrder);
    }
    whichLayerWin = kMazeLayerId;
    isMove = false;
    restartWalk = false;
    // The walking rule reads currentTag from the first step on, before any figure has been met.
    currentTag = kNoFigure;
    isMeeting = false;
    animalArray.clear();
    addFigures();
    setTouchEnabled(false);
    preloadAudio();
    setKeypadEnabled(true);
    return true;
}

namespace {

// A map's coordinate becomes a figure's whole-point position; "nan", "inf" or a number past what an
// int holds has no such position.
bool wholePointsCanHold(float coordinate) {
    // Both comparisons are strict because the largest int, 2147483647, rounds up to 2147483648 as
    // a float, a value an int can't hold. Converting a float outside the int range is undefined,
    // so this check has to come before the casts in addFigures.
    return std::isfinite(coordinate) && coordinate > static_cast<float>(std::numeric_limits<int>::min()) &&
           coordinate < static_cast<float>(std::numeric_limits<int>::max());
}

}  // namespace

void MazeLayer::addFigures() {
    const TmxObjectGroup* group = tileMap ? tileMap->objectGroupNamed(kFigureGroup) : nullptr;
    if (!group) {
        log("MazeLayer: the map has no object group \"%s\"", kFigureGroup);
        return;
    }
    // A figure whose object the map lacks is left out rather than stood in a corner.
    auto placeAt = [group](Sprite* sprite, const char* objectName) {
        const TmxObject* object = group->object(objectName);
        if (!object) {
            log("MazeLayer: the map has no object \"%s\"", objectName);
            return false;
        }
        if (!wholePointsCanHold(object->x) || !wholePointsCanHold(object->y)) {
            log("MazeLayer: the map's object \"%s\" stands at no usable place", objectName);
            return false;
        }
        // Drops the fraction, so an object at 310.7 puts its figure at 310.
        sprite->setPosition(static_cast<float>(static_cast<int>(object->x)),
                            static_cast<float>(static_cast<int>(object->y)));
        return true;
    };
    // The lion gets no figure tag and isn't put into animalArray, so the encounter scan can't
    // match it with itself. If its frame or map object is absent, player isn't set here.
    if (auto lion = Sprite::createWithSpriteFrameName(kLionFrame); lion && placeAt(lion.get(), kLionObject)) {
        player = lion.get();
        run_Action(kLionStand, kLionStandFrames, player);
        addChild(lion, kFigureZOrder);
    }
    for (size_t i = 0; i < kFigures.size(); ++i) {
        const Figure& figure = kFigures[i];
        auto sprite = Sprite::createWithSpriteFrameName(figure.frame);
        if (!sprite || !placeAt(sprite.get(), figure.mapObject))
            continue;
        if (figure.idle)
            run_Action(figure.idle, figure.idleFrames, sprite.get());
        // The tag comes from the table row, not from the number of figures added, so a skipped
        // figure doesn't shift the tags of those after it.
        addChild(sprite, kFigureZOrder, kFirstFigureTag + static_cast<int>(i));
        animalArray.push_back(sprite);
    }
}

void MazeLayer::onEnter() {
    // The opening music is started without looping, and the looping maze music replaces it 8.5
    // seconds after entering.
    runAction(
        Sequence::create({DelayTime::create(kMusicDelaySeconds), CallFunc::create([this] { auto_play(); })}));
    AudioEngine::instance().stopBackgroundMusic();
    AudioEngine::instance().playBackgroundMusic(kOpeningMusic, false);
    GameBaseLayer::onEnter();
}

void MazeLayer::keyBackClicked() {
    buttonClicked();
}

void MazeLayer::auto_play() {
    AudioEngine::instance().playBackgroundMusic(kMazeMusic, true);
}

void MazeLayer::preloadAudio() {
    for (const char* effect : kEffects) AudioEngine::instance().preloadEffect(effect);
}

void MazeLayer::unloadAudio() {
    for (const char* effect : kEffects) AudioEngine::instance().unloadEffect(effect);
}

// The walk -------------------------------------------------------------------------------------------

void MazeLayer::startGame() {
    scheduleUpdate();
    isMove = true;
    restartWalk = true;
}

void MazeLayer::setIsMove() {
    isMove = true;
    restartWalk = true;
}

// One frame of the walk. The order matters: the wall test comes first, then the meeting test, and
// only then is the new position applied, so neither a blocked step nor a step that finds a figure
// moves the lion.
void MazeLayer::update(float /*dt*/) {
    if (!isMove || !player)
        return;
    const Vec2 at = player->getPosition();
    // A meeting leaves the standing animation on the lion. It is cleared and the walk started once
    // per restart; without the flag the walk would begin again from its first frame on every
    // update.
    if (restartWalk) {
        player->stopAllActions();
        animal_run(kLionWalk, kLionWalkFrames, player, false);
        restartWalk = false;
    }
    // The rule depends on the last figure met as well as on the position, so currentTag must keep
    // its value after an answer. The step yields a probe point for the wall test and a separate
    // position to move to.
    const maze::WalkStep step = maze::walkStep(maze::walkRule(currentTag, at), at, player->getContentSize());
    // A wall ahead holds the lion where it is, walking on the spot.
    if (metaLayer && metaLayer->tileGIDAt(tileCoordForPosition(step.probe)) != 0)
        return;
    if (!isMeeting && isPlayerVsAnimal()) {
        // isPlayerVsAnimal has just put the lion into its standing animation, so that is stopped
        // before the win animation starts.
        if (currentTag == kMascotIndex) {
            player->stopAllActions();
            lion_win_Action(kLionWin, kLionWinFrames, player);
        }
        // This is scheduled for the mascot too, but addFoodBan returns at once for index 5, so no
        // plates appear there.
        runAction(Sequence::create(
            {DelayTime::create(kPlatesDelaySeconds), CallFunc::create([this] { addFoodBan(); })}));
        return;
    }
    // Holds the lion in place if isMove is raised while a question is still open.
    if (isMeeting)
        return;
    player->setPosition(step.position);
    // From x 1408 on the view is no longer updated, so the lion walks on across a still picture.
    if (step.position.x < kCameraStopX)
        setViewpointCenter(player->getPosition());
}

// More than a test: on the first overlap, in table order, it stops the walk, records the figure
// and sets isMeeting. The caller must therefore check isMeeting first, or the same overlap would
// start the meeting again. For the mascot it also schedules the bursts and the change of layer.
bool MazeLayer::isPlayerVsAnimal() {
    if (!player)
        return false;
    const Rect lionBox = player->getBoundingBox();
    // Each figure of the table is looked for by its tag, so one the map left out hides none after it.
    for (size_t i = 0; i < kFigures.size(); ++i) {
        const int index = static_cast<int>(i);
        Node* figure = getChildByTag(kFirstFigureTag + index);
        if (!figure || !figure->getBoundingBox().intersectsRect(lionBox))
            continue;
        isMove = false;
        player->stopAllActions();
        run_Action(kLionStand, kLionMeetingFrames, player);
        currentTag = index;
        log("currentTag:%d", currentTag);
        isMeeting = true;
        if (index == kMascotIndex) {
            auto burst = [this] { return CallFunc::create([this] { addParticleSystem(); }); };
            runAction(Sequence::create({burst(), DelayTime::create(kBurstSpacingSeconds), burst(),
                                        DelayTime::create(kBurstSpacingSeconds), burst()}));
            runAction(Sequence::create(
                {DelayTime::create(kWinDelaySeconds), CallFunc::create([this] { changeLayer(); })}));
        }
        return true;
    }
    return false;
}

// Turns a map point into a column and row, with (-1, -1) for a point that has no tile. Points
// count up from the bottom and rows down from the top, hence the subtraction. With 10 rows of
// 64-point tiles, y 100 gives 10 - 1.56 = 8.44, so row 8, while y 0 gives row 10, which is
// outside.
Vec2 MazeLayer::tileCoordForPosition(Vec2 point) {
    const Vec2 outside(-1, -1);
    if (!backgroundLayer) {
        log("ERROR: Layer not found!");
        return outside;
    }
    const Size tiles = backgroundLayer->getLayerSize();
    const Size tile = tileMap->getTileSize();
    if (tile.width <= 0 || tile.height <= 0)
        return outside;
    const int column = static_cast<int>(point.x / tile.width);
    const int row = static_cast<int>(tiles.height - point.y / tile.height);
    if (column < 0 || row < 0 || column >= static_cast<int>(tiles.width) ||
        row >= static_cast<int>(tiles.height))
        return outside;
    return Vec2(static_cast<float>(column), static_cast<float>(row));
}

// Scrolls by moving the whole layer, keeping the view within the map's left and right ends. In a
// window 1024 wide, a lion at x 300 is raised to 512 and the layer stays at 0; at x 700 the layer
// moves to 512 - 700 = -188. The right limit is applied last, so it wins if the map is narrower
// than the window.
void MazeLayer::setViewpointCenter(Vec2 point) {
    const Size winSize = Director::getInstance()->getWinSize();
    const float halfWidth = winSize.width / 2;
    float x = static_cast<float>(static_cast<int>(std::max(point.x, halfWidth)));
    if (tileMap) {
        const float mapWidth = tileMap->getMapSize().width * tileMap->getTileSize().width;
        if (x > mapWidth - halfWidth)
            x = static_cast<float>(static_cast<int>(mapWidth - halfWidth));
    }
    const Vec2 view(halfWidth - x, 0);
    // The back button moves against the scroll, so it stays put on the screen.
    if (backMenu)
        backMenu->setPosition(backMenu->getPositionX() + (getPositionX() - view.x), backMenu->getPositionY());
    setPosition(view);
}

void MazeLayer::changeLayer() {
    // The win pictures are placed in screen points; the back button keeps its place in the layer.
    setPosition(0, 0);
    ChangeMaze(kMazeLayerId);
}

void MazeLayer::addParticleSystem() {
    Node* mascot = getChildByTag(kMascotTag);
    if (!mascot)
        return;
    auto particle = ParticleSystem::create(kPombyParticle);
    if (!particle)
        return;
    // Several bursts are added for one meeting, so each one takes itself out of the layer when it
    // finishes.
    particle->setAutoRemoveOnFinish(true);
    particle->setPosition(mascot->getPosition());
    addChild(particle, kPombyParticleZOrder);
}

void MazeLayer::run_Action(const std::string& name, int count, Sprite* sprite) {
    runFrameAnimation(
        sprite, FrameAnimation::ascending(name, count, kIdleSecondsPerFrame, true, 1, kIdlePauseSeconds));
}

void MazeLayer::animal_run(const std::string& name, int count, Sprite* sprite, bool flip) {
    if (!sprite)
        return;
    sprite->setFlipX(flip);
    runFrameAnimation(sprite, FrameAnimation::ascending(name, count, kWalkSecondsPerFrame, true));
}

void MazeLayer::lion_win_Action(const std::string& name, int count, Sprite* sprite) {
    if (!sprite)
        return;
    if (auto once = animate(framesOf(count, name), kLionWinSecondsPerFrame))
        sprite->runAction(Sequence::create({once, DelayTime::create(kLionWinPauseSeconds)}));
    FrameAnimation wings{name, 1, {{kLionWinLoopFirst, kLionWinLoopLast}}, kLionWinSecondsPerFrame, true};
    runFrameAnimation(sprite, wings);
}

// The food questions --------------------------------------------------------------------------------

void MazeLayer::addFoodBan() {
    if (!isQuestion(currentTag))
        return;
    const Question& question = kQuestions[static_cast<size_t>(currentTag)];
    auto plate = [this](const char* picture, int tag) {
        auto item = MenuItemImage::create(picture, picture, [this](Ref* sender) { selectAnswer(sender); });
        if (!item)
            return RefPtr<MenuItemImage>();
        item->setTag(tag);
        // Two pulses of 0.3 seconds up and 1 second down take 2.6 seconds. Each ends on
        // kPlateScale, so the plates stay at twice their size.
        item->runAction(Repeat::create(Sequence::create({ScaleTo::create(kPulseUpSeconds, kPulseHighScale),
                                                         ScaleTo::create(kPulseDownSeconds, kPlateScale)}),
                                       kPulses));
        return item;
    };
    auto right = plate(question.rightPlate, kFirstRightPlateTag + currentTag);
    const uint32_t r = random32() % question.distractors->size();
    auto distractor = plate((*question.distractors)[r], kDistractorTag);

    auto menu1 = Menu::createWithItem(question.rightPlateFirst ? right : distractor);
    auto menu2 = Menu::createWithItem(question.rightPlateFirst ? distractor : right);
    menu1->setPosition(question.menu1At);
    menu2->setPosition(question.menu2At);
    foodMenu1 = menu1.get();
    foodMenu2 = menu2.get();
    addChild(menu1, kPlateZOrder);
    addChild(menu2, kPlateZOrder);
}

// Handles a tap on either plate. After a wrong one the menus stay up and isMeeting stays set, so
// the player can try again; after the right one the menus go at once, so the question can't be
// answered twice.
void MazeLayer::selectAnswer(Ref* sender) {
    auto* plate = dynamic_cast<Node*>(sender);
    if (!plate)
        return;
    const int answer = plate->getTag() - kFirstRightPlateTag;
    if (!judgeRightOrNo(answer)) {
        AudioEngine::instance().playEffect(kWrongClickSound);
        return;
    }
    AudioEngine::instance().playEffect(kRightClickSound);
    // Clearing this now doesn't let the lion meet the animal again, because isMove stays false
    // until the delay below has run.
    isMeeting = false;
    // Both menus go now, the tapped plate's too; keep it until its handler has returned.
    RefPtr<Node> keep(plate);
    for (Menu** menu : {&foodMenu1, &foodMenu2}) {
        if (*menu)
            removeChild(*menu, true);
        *menu = nullptr;
    }
    runAction(Sequence::create(
        {DelayTime::create(kWalkOnDelaySeconds), CallFunc::create([this] { setIsMove(); })}));
}

bool MazeLayer::judgeRightOrNo(int answer) {
    auto* animal = dynamic_cast<Sprite*>(getChildByTag(kFirstFigureTag + currentTag));
    // Ends the idle animation, and any refusal still playing from an earlier wrong tap, so that
    // two animations don't set the sprite's frame in turn.
    if (animal)
        animal->stopAllActions();
    if (!isQuestion(currentTag))
        return false;
    const Reaction& reaction = kReactions[static_cast<size_t>(currentTag)];
    // The distractor arrives here as -1, while currentTag is 0 to 4 at this point, so only the
    // right plate can match.
    if (answer == currentTag) {
        for (const char* sound : reaction.rightSounds)
            if (sound)
                AudioEngine::instance().playEffect(sound);
        switch (reaction.happy) {
            case Happy::Frames:
                animal_Action(reaction.happyName, reaction.happyFrames, animal, true, currentTag);
                break;
            case Happy::Cat:
                cat_Action(animal);
                break;
            case Happy::Crocodile:
                CrocYes_Action(reaction.happyName, reaction.happyFrames, animal);
                break;
        }
        return true;
    }
    if (reaction.refusal == Refusal::Frames)
        animal_Action(reaction.refusalName, reaction.refusalFrames, animal, false, currentTag);
    else
        animal_wrong_Action(animal, currentTag);
    if (reaction.wrongSound)
        AudioEngine::instance().playEffect(reaction.wrongSound);
    return false;
}

void MazeLayer::vanish(Sprite* sprite, Frames frames, float secondsPerFrame) {
    if (!sprite)
        return;
    std::vector<ActionPtr> steps{CallFuncN::create([this](Node* node) { removeUs(node); })};
    if (auto play = animate(std::move(frames), secondsPerFrame))
        steps.push_back(play);
    steps.push_back(Spawn::create({RotateBy::create(kVanishTurnSeconds, kVanishTurnDegrees),
                                   FadeOut::create(kVanishSeconds), ScaleTo::create(kVanishSeconds, 0)}));
    sprite->runAction(Sequence::create(steps));
}

// Plays the named frames twice. A right answer adds the star and ends in vanish; a refusal adds
// the standing frame of that kind, so the animal doesn't freeze in the middle of the gesture. The
// cat's refusal is 2 + 2 + 1 frames, 1 second in all.
void MazeLayer::animal_Action(const std::string& name, int count, Sprite* sprite, bool isRight, int kind) {
    if (!sprite)
        return;
    Frames frames = framesOf(count, name);
    Frames again = framesOf(count, name);
    frames.insert(frames.end(), again.begin(), again.end());
    if (isRight) {
        append(frames, kStarFrame);
        vanish(sprite, std::move(frames), kReactionSecondsPerFrame);
        return;
    }
    if (isQuestion(kind))
        append(frames, kStandingFrames[static_cast<size_t>(kind)]);
    if (auto refusal = animate(std::move(frames), kReactionSecondsPerFrame))
        sprite->runAction(refusal);
}

void MazeLayer::cat_Action(Sprite* sprite) {
    Frames frames;
    for (const char* frame : kCatHappyFrames) append(frames, frame);
    vanish(sprite, std::move(frames), kReactionSecondsPerFrame);
}

void MazeLayer::CrocYes_Action(const std::string& name, int count, Sprite* sprite) {
    Frames frames = framesOf(count, name);
    append(frames, kStarFrame);
    vanish(sprite, std::move(frames), kCrocodileSecondsPerFrame);
}

// Builds the refusal from two single pictures: standing, the refusing one three times, then
// standing again, which at 0.2 seconds each lasts 1 second. Any kind other than the elephant gets
// the sheep's pictures, so another animal given Refusal::Shake would need its own case.
void MazeLayer::animal_wrong_Action(Sprite* sprite, int kind) {
    if (!sprite)
        return;
    const bool elephant = kind == kElephantKind;
    const char* standing = elephant ? kStandingFrames[kElephantKind] : kStandingFrames.back();
    const char* refusing = elephant ? kElephantNoFrame : kSheepNoFrame;
    Frames frames;
    append(frames, standing);
    for (int i = 0; i < kShakeRefusals; ++i) append(frames, refusing);
    append(frames, standing);
    if (auto shake = animate(std::move(frames), kReactionSecondsPerFrame))
        sprite->runAction(shake);
}

// Only changes the tag and leaves the sprite a child of the layer, so the rest of the vanish
// sequence can still play on it.
void MazeLayer::removeUs(Node* sprite) {
    log("in MazeLayer::removeUs()--b--");
    if (sprite)
        sprite->setTag(sprite->getTag() + kAnsweredTagOffset);
    log("in MazeLayer::removeUs()--e--");
}
