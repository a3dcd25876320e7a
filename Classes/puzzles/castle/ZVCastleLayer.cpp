/*
 * Runs a word quiz in which each right answer takes a climber one floor up a tower. The
 * constructor reads the words, init builds the scenery sized by them, and onEnter asks the first
 * question and adds the climber. From then on a chain of timed actions drives the game: a right
 * touch starts the walk, the walk starts the climb, and the climb ends in the next question or the
 * finale. Meanwhile a star flies to the star board on its own. isAnswering keeps touches out while
 * the chain runs, and floorCount, the number of finished climbs, picks the star slot and decides
 * the win.
 */
#include "ZVCastleLayer.h"

#include <initializer_list>
#include <string_view>

#include "Factory.h"
#include "MainLayer.h"
#include "MyWinLayer.h"
#include "SharedNames.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Random.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

constexpr const char* kWordList = "castle/content/content.plist";
constexpr size_t kMaxWords = 15;
constexpr const char* kPictureFormat = "castle/content/pic/%s.png";
constexpr const char* kWordSoundFormat = "castle/content/audio/%s_%s.mp3";
constexpr const char* kWordLanguage = "en";

constexpr const char* kBackground = "castle/bg/m189bg.png";
constexpr int kBackgroundZ = 1;

// The tower.
constexpr const char* kFloorPicture = "castle/bg/m189chengbao.png";
constexpr const char* kLadderPicture = "castle/bg/m189tizi.png";
constexpr const char* kRoofPicture = "castle/bg/m189chengbao2.png";
constexpr float kFloorHeight = 255;
constexpr int kTowerZ = 2;
constexpr int kFloorBatchZ = 1, kFloorBatchTag = 1;
constexpr int kLadderBatchZ = 2, kLadderBatchTag = 2;
constexpr int kLadderZ = 1;
constexpr int kRoofZ = 1, kRoofTag = 3;
constexpr float kTowerX = 640;
constexpr float kLadderOffsetX = 230;
constexpr float kLadderOffsetY = 22;
constexpr float kLadderScale = 1.6f;
const Vec2 kStandingAnchor{0.5f, 0};

// The boards and the pictures on them.
constexpr const char* kBoardPicture = "castle/bg/board.png";
constexpr int kBoardsZ = 5, kBoardsTag = 1;
constexpr float kFirstBoardX = 640 - 210, kBoardSpacing = 220, kBoardY = 120;
// The layer's children are found by tag, so the tags must not overlap: 1 and 2 are the boards and
// the star board, 10 the label, 11 onwards the pictures, 100 to 114 the flying stars and 120 the
// glow.
constexpr int kFirstPictureTag = 11;
constexpr int kPictureZ = 10;
constexpr float kPictureScale = 0.5f;
const Color3B kPressedTint{166, 166, 166};
const Color3B kNoTint{255, 255, 255};

// The word label.
constexpr const char* kLabelFont = "Marker Felt";
constexpr float kLabelFontSize = 40;
const Color3B kLabelColour{101, 50, 0};
constexpr float kLabelScale = 1.5f;
constexpr float kLabelX = 640, kLabelAboveFloor = 144;
constexpr int kLabelZ = 10, kLabelTag = 10;
constexpr float kLabelFadeSeconds = 2.0f;
constexpr float kWordSoundDelaySeconds = 1.0f;

// The star board: an empty and a full star in each of fifteen slots.
constexpr const char* kStarBoardPicture = "castle/bg/star_board.png";
constexpr const char* kEmptyStarPicture = "castle/bg/star1.png";
constexpr const char* kFullStarPicture = "castle/bg/star2.png";
const Vec2 kStarBoardPlace{640, 722};
constexpr int kStarBoardZ = 20, kStarBoardTag = 2;
constexpr int kEmptyStarsZ = 1, kEmptyStarsTag = 1;
constexpr int kFullStarsZ = 2, kFullStarsTag = 2;
// Matches kClimbsToWin, as each climb lights one star: slot tags run from 1 to 15.
constexpr int kStarSlots = 15;
constexpr float kFirstStarX = 50, kStarSpacing = 52, kStarY = 28;
constexpr int kFlyingStarZ = 21, kFlyingStarTagBase = 100;
constexpr float kStarTurnDegrees = 720, kStarJumpHeight = 200;

// The back button.
constexpr const char* kBackPicture = shared::kBackButtonPicture;
constexpr float kBackPressedScale = 0.9f;
const Vec2 kBackPlace{77, 768 - 77};
constexpr int kBackItemTag = 1;
constexpr int kBackMenuZ = 100;

// The climber and the glow.
constexpr const char* kClimberArmature = "daxiang";
constexpr const char* kClimberImage = "castle/animation/daxiang0.png";
constexpr const char* kClimberPlist = "castle/animation/daxiang0.plist";
constexpr const char* kClimberExport = "castle/animation/daxiang.ExportJson";
constexpr const char* kGlowImage = "castle/animation/faguang0.png";
constexpr const char* kGlowPlist = "castle/animation/faguang0.plist";
constexpr const char* kGlowExport = "castle/animation/faguang.ExportJson";
constexpr int kClimberZ = 11;
// Twice kLadderOffsetX, the distance between the ladders at 640 + 230 = 870 and 640 - 230 = 410.
// Change the two together, or the climber stops beside the ladder.
constexpr float kWalkDistance = 460;
constexpr float kWalkSeconds = 2.0f;
constexpr float kClimbSeconds = 2.0f;
constexpr float kLastWalkSeconds = 1.5f;
constexpr int kClimbsToWin = 15;
const Vec2 kGlowAnchor{0.444f, 0.53f};
constexpr float kGlowAboveClimber = 250;
constexpr int kGlowZ = 1, kGlowTag = 120;
constexpr float kGlowTurnSeconds = 3.0f;
constexpr float kFinaleSeconds = 3.0f;
constexpr int kWinPanelZ = 99;

// The four characters: animations of the one armature, and the height each stands at.
struct Character {
    const char* idle;
    const char* move;
    const char* climb;
    float y;
};
constexpr std::array<Character, 4> kCharacters{{
    {"pombo_daiji", "pombo_yidong", "pombo_palou", 274},
    {"mao_daiji", "mao_yidong", "mao_palou", 272},
    {"tuzi_daiji", "tuzi_yidong", "tuzi_palou", 278},
    {"daxiang_daiji", "daxiang_yidong", "daxiang_palou", 255},
}};

// Sounds.
constexpr const char* kQuestionSound = "castle/audio/s207_question.mp3";
constexpr const char* kWrongSound = "castle/audio/s207_wrong.mp3";
constexpr const char* kRightSound = "castle/audio/s207_right.mp3";
constexpr const char* kGameOverSound = "castle/audio/castle_gameover.mp3";
constexpr const char* kMusic = "castle/audio/bgmusic_castle.mp3";
constexpr float kMusicVolume = 0.8f;

// The file name made from a name format: each "%s" in turn takes the next part.
std::string formatted(std::string_view format, std::initializer_list<std::string_view> parts) {
    std::string out;
    auto part = parts.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // "castle/content/audio/%s_%s.mp3" with "en" and "apple" gives
        // "castle/content/audio/en_apple.mp3". Once the parts run out, a further "%s" is copied as
        // it stands.
        if (format.substr(i, 2) == "%s" && part != parts.end()) {
            out += *part++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Returns the accepted words in file order, or an empty list when the file cannot be used. Skipped
// entries do not count towards the limit: with two bad entries among the first seventeen, the
// fifteen words come from those seventeen.
std::vector<std::string> readWordList() {
    std::vector<std::string> words;
    auto list = loadPlist(kWordList);
    if (!list || !list->isArray()) {
        log("castle: no word list in %s; only the way back is offered", kWordList);
        return words;
    }
    for (size_t i = 0; i < list->size() && words.size() < kMaxWords; ++i) {
        const PlistValue* entry = list->at(i);
        // A word names its picture and sound files, so it may only be a plain name.
        if (entry && entry->isString() && FileUtils::isPlainName(entry->asString()))
            words.push_back(entry->asString());
        else
            log("castle: entry %zu of %s is not a word; skipped", i, kWordList);
    }
    if (words.empty())
        log("castle: the word list %s holds no word; only the way back is offered", kWordList);
    return words;
}

}  // namespace

RefPtr<Scene> ZVCastleLayer::scene() {
    return sceneOf<ZVCastleLayer>();
}

// The words must be there before init runs, because the height of the tower depends on how many
// there are.
ZVCastleLayer::ZVCastleLayer() : contentArray(readWordList()) {}

// Building ------------------------------------------------------------------------------------------

bool ZVCastleLayer::init() {
    if (!Layer::init())
        return false;
    floorCount = 0;
    isTouching = false;
    isAnswering = false;
    isGameOver = false;
    winSize = Director::getInstance()->getWinSize();

    if (auto background = Sprite::create(kBackground)) {
        background->setAnchorPoint(Vec2(0, 0));
        background->setPosition(0, 0);
        addChild(background, kBackgroundZ);
    }

    if (auto item = createZVMenuItemImage(kBackPicture, kBackPicture, Vec2(0.5f, 0.5f), kBackPressedScale,
                                          kBackPressedScale, this, &ZVCastleLayer::menuItemSelected)) {
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        item->setPosition(kBackPlace);
        item->setTag(kBackItemTag);
        auto menu = Menu::createWithItem(item);
        menu->setAnchorPoint(Vec2(0, 0));
        menu->setPosition(0, 0);
        addChild(menu, kBackMenuZ);
    }

    addTheCastleFloors();

    if (auto boards = SpriteBatchNode::create(kBoardPicture)) {
        for (int k = 0; k < kPictureSlots; ++k)
            if (auto board = Sprite::create(kBoardPicture)) {
                board->setPosition(kFirstBoardX + kBoardSpacing * static_cast<float>(k), kBoardY);
                // Board tags start at 1, so slot k has tag k + 1; createTheQuestion finds the
                // boards by these tags.
                boards->addChild(board, 0, k + 1);
            }
        addChild(boards, kBoardsZ, kBoardsTag);
    }

    if (auto board = Sprite::create(kStarBoardPicture)) {
        board->setPosition(kStarBoardPlace);
        // A batch node draws from a single texture, hence one batch for the empty stars and
        // another for the full ones. Both use the same places and tags, so a full star covers the
        // empty one with its number.
        auto empty = SpriteBatchNode::create(kEmptyStarPicture);
        auto full = SpriteBatchNode::create(kFullStarPicture);
        for (int k = 0; k < kStarSlots; ++k) {
            const Vec2 place(kFirstStarX + kStarSpacing * static_cast<float>(k), kStarY);
            if (auto star = empty ? Sprite::create(kEmptyStarPicture) : nullptr) {
                star->setPosition(place);
                empty->addChild(star, 0, k + 1);
            }
            if (auto star = full ? Sprite::create(kFullStarPicture) : nullptr) {
                star->setPosition(place);
                // Full stars wait hidden in their slots until actionTheStarShake shows them one by
                // one.
                star->setVisible(false);
                full->addChild(star, 0, k + 1);
            }
        }
        if (empty)
            board->addChild(empty, kEmptyStarsZ, kEmptyStarsTag);
        if (full)
            board->addChild(full, kFullStarsZ, kFullStarsTag);
        addChild(board, kStarBoardZ, kStarBoardTag);
    }
    return true;
}

RefPtr<MenuItemSprite> ZVCastleLayer::createZVMenuItemImage(const std::string& normalPicture,
                                                            const std::string& selectedPicture, Vec2 anchor,
                                                            float scaleX, float scaleY, ZVCastleLayer* target,
                                                            void (ZVCastleLayer::*handler)(Ref*)) {
    auto normal = Sprite::create(normalPicture);
    auto selected = Sprite::create(selectedPicture);
    auto item = MenuItemSprite::create(normal, selected, [target, handler](Ref* sender) {
        if (target && handler)
            (target->*handler)(sender);
    });
    if (!item)
        return nullptr;
    // Each image's position moves along with its anchor, so the image stays put while its scaling
    // is centred on the anchor. For an item 100 wide and an anchor of 0.5 the image sits at 50,
    // and the pressed picture shrinks towards the middle instead of towards a corner.
    const Size size = item->getContentSize();
    for (Sprite* image : {normal.get(), selected.get()})
        if (image) {
            image->setAnchorPoint(anchor);
            image->setPosition(size.width * anchor.x, size.height * anchor.y);
        }
    if (selected)
        selected->setScale(scaleX, scaleY);
    return item;
}

void ZVCastleLayer::addTheCastleFloors() {
    floorHeight = kFloorHeight;
    auto tower = Layer::create();
    // One floor more than there are words, because the climber stands at the level of the second
    // floor, around y 255, with the first one below him. Fifteen words give sixteen floors and a
    // roof at 16 * 255 = 4080; after fifteen climbs the tower has sunk by 3825 and the roof is
    // level with him at 255.
    const int floors = static_cast<int>(contentArray.size()) + 1;

    if (auto floorBatch = SpriteBatchNode::create(kFloorPicture)) {
        for (int i = 0; i < floors; ++i)
            if (auto floor = Sprite::create(kFloorPicture)) {
                floor->setAnchorPoint(kStandingAnchor);
                floor->setPosition(kTowerX, floorHeight * static_cast<float>(i));
                // Lower floors are drawn over the ones above them.
                floorBatch->addChild(floor, 1 - i, i + 1);
            }
        tower->addChild(floorBatch, kFloorBatchZ, kFloorBatchTag);
    }

    if (auto ladderBatch = SpriteBatchNode::create(kLadderPicture)) {
        for (int i = 0; i < floors; ++i)
            if (auto ladder = Sprite::create(kLadderPicture)) {
                // Even floors have their ladder on the right at 870 and odd ones on the left at
                // 410, so the climber has to cross the tower before each climb.
                const float side = i % 2 == 0 ? 1.0f : -1.0f;
                ladder->setAnchorPoint(kStandingAnchor);
                ladder->setScale(kLadderScale);
                ladder->setPosition(kTowerX + kLadderOffsetX * side,
                                    floorHeight * static_cast<float>(i) + kLadderOffsetY);
                ladderBatch->addChild(ladder, kLadderZ, i + 1);
            }
        tower->addChild(ladderBatch, kLadderBatchZ, kLadderBatchTag);
    }

    if (auto roof = Sprite::create(kRoofPicture)) {
        roof->setAnchorPoint(kStandingAnchor);
        roof->setPosition(kTowerX, floorHeight * static_cast<float>(floors));
        tower->addChild(roof, kRoofZ, kRoofTag);
    }

    // The climber never changes height; the tower sinks by one floor height per climb instead. The
    // start position follows the same rule, and with floorCount 0 it is zero.
    tower->setPosition(0, -static_cast<float>(floorCount) * floorHeight);
    floorLayer = tower.get();
    addChild(tower, kTowerZ);
}

// Entering and leaving ------------------------------------------------------------------------------

void ZVCastleLayer::onEnter() {
    Layer::onEnter();
    setTouchPriority(0);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    createTheQuestion();

    auto& armatures = ArmatureDataManager::instance();
    // The armature data has to be registered before Armature::create can find the climber by name.
    // onExit removes it again by the same export names.
    armatures.addArmatureFileInfo(kClimberImage, kClimberPlist, kClimberExport);
    armatures.addArmatureFileInfo(kGlowImage, kGlowPlist, kGlowExport);

    const Character& character = kCharacters[random32() % kCharacters.size()];
    idleAnimation = character.idle;
    moveAnimation = character.move;
    climbAnimation = character.climb;
    climberY = character.y;

    if (auto armature = Armature::create(kClimberArmature)) {
        armature->setAnchorPoint(kStandingAnchor);
        // Puts the climber at the ladder of the current floor, x 870 at the start, so the first
        // walk goes left.
        armature->setPosition(currentLadderX(), climberY);
        climber = armature.get();
        addChild(armature, kClimberZ);
        climber->getAnimation()->play(idleAnimation);
    }
    climberScaleX = 1.0f;

    auto& audio = AudioEngine::instance();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic(kMusic, true);
    audio.setBackgroundMusicVolume(kMusicVolume);
}

void ZVCastleLayer::onExit() {
    Layer::onExit();
    setTouchEnabled(false);
    auto& armatures = ArmatureDataManager::instance();
    armatures.removeArmatureFileInfo(kClimberExport);
    armatures.removeArmatureFileInfo(kGlowExport);
    AudioEngine::instance().stopBackgroundMusic();
}

// Questions -----------------------------------------------------------------------------------------

void ZVCastleLayer::createTheQuestion() {
    // Without words no label and no pictures are made, so no touch finds anything to press and
    // just the back button works.
    if (contentArray.empty())
        return;
    // Positions count from 0, board tags from 1 and picture tags from 11: position 1 is board 2
    // and picture 12. Each entry of slots is an index into contentArray, or negative for a slot
    // that has no word.
    const Question question = drawQuestion(contentArray.size(), random32);
    rightPosition = question.rightPosition;
    questionIndex = question.questionIndex;
    slots = question.slots;
    const std::string& word = contentArray[static_cast<size_t>(questionIndex)];

    Node* label = getChildByTag(kLabelTag);
    // The label is made once and reused. The fade-out started by the last right answer takes 2 s
    // and the walk and climb take 4 s, so it is over before this fade-in begins.
    if (auto* text = dynamic_cast<Label*>(label)) {
        text->setString(word);
        text->runAction(FadeIn::create(kLabelFadeSeconds));
    } else if (auto made = Label::create(word, kLabelFont, kLabelFontSize)) {
        made->setColor(kLabelColour);
        made->setScale(kLabelScale);
        made->setPosition(kLabelX, floorHeight + kLabelAboveFloor);
        label = made.get();
        addChild(made, kLabelZ, kLabelTag);
    }
    playSound(kQuestionSound);
    // The label speaks the word; without a label the layer still does.
    Node* speaker = label ? label : this;
    const std::string sound = formatted(kWordSoundFormat, {kWordLanguage, word});
    speaker->runAction(Sequence::create(
        {DelayTime::create(kWordSoundDelaySeconds), CallFunc::create([this, sound] { playSound(sound); })}));

    Node* boards = boardsBatch();
    for (int slot = 1; slot <= kPictureSlots; ++slot) {
        const int shownWord = slots[static_cast<size_t>(slot - 1)];
        log("rand pos %d", shownWord);
        const int tag = kFirstPictureTag + slot - 1;
        Texture2D* texture = shownWord < 0
                                 ? nullptr
                                 : TextureCache::instance().addImage(formatted(
                                       kPictureFormat, {contentArray[static_cast<size_t>(shownWord)]}));
        Sprite* shown = picture(tag);
        if (!shown && texture) {
            Node* board = boards ? boards->getChildByTag(slot) : nullptr;
            if (!board)
                continue;
            auto made = Sprite::createWithTexture(texture);
            // The boards' batch has no offset of its own, so a board's position also holds in the
            // layer's coordinates. The picture goes on the layer because a batch takes only
            // sprites of its own texture.
            made->setPosition(board->getPosition());
            made->setScale(kPictureScale);
            shown = made.get();
            addChild(made, kPictureZ, tag);
        } else if (shown && texture) {
            // The slot keeps the size its first picture gave it: the new picture is shown through
            // the same rectangle, so the touch area on the board never changes.
            const Rect kept = shown->getTextureRect();
            shown->setTexture(texture);
            shown->setTextureRect(kept);
        }
        // A slot without a picture of its own must not offer the last question's picture.
        if (shown)
            shown->setVisible(texture != nullptr);
    }
}

// Touches -------------------------------------------------------------------------------------------

bool ZVCastleLayer::onTouchBegan(Touch* touch) {
    // One finger at a time, and none from a right answer until the next question is ready.
    // Returning false leaves the touch unclaimed, so its end is not reported here either.
    if (isTouching || isAnswering)
        return false;
    const Vec2 point = convertTouchToNodeSpace(touch);
    for (int tag = kFirstPictureTag; tag < kFirstPictureTag + kPictureSlots; ++tag) {
        Sprite* candidate = picture(tag);
        if (candidate && candidate->isVisible() && candidate->getBoundingBox().containsPoint(point)) {
            candidate->setColor(kPressedTint);
            isTouching = true;
            touchedTag = tag;
            return true;
        }
    }
    return false;
}

void ZVCastleLayer::onTouchMoved(Touch* /*touch*/) {}

void ZVCastleLayer::onTouchEnded(Touch* touch) {
    isTouching = false;
    Sprite* held = picture(touchedTag);
    if (!held)
        return;
    held->setColor(kNoTint);
    // The answer counts on release and only over the picture that was pressed, so a player can
    // slide off it to change their mind.
    if (held->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch)))
        selectedTheAnswer(touchedTag - kFirstPictureTag);
}

// Takes the same path so that isTouching and the tint are cleared; if the flag stayed set,
// onTouchBegan would refuse later touches.
void ZVCastleLayer::onTouchCancelled(Touch* touch) {
    onTouchEnded(touch);
}

// Answers -------------------------------------------------------------------------------------------

void ZVCastleLayer::selectedTheAnswer(int position) {
    // A wrong answer changes no state: the question stays up and the player may try again at once.
    if (position != rightPosition) {
        playSound(kWrongSound);
        return;
    }
    // Set before the actions start and cleared in actionThePombyFinished, so a second touch cannot
    // begin another walk during this one.
    isAnswering = true;
    if (Node* label = getChildByTag(kLabelTag))
        label->runAction(FadeOut::create(kLabelFadeSeconds));

    playSound(kRightSound);
    if (climber) {
        // The walk always heads for the other half of the screen. With the middle at 640, a
        // climber at 870 gets -1 and ends at 410, and the next walk brings him back to 870.
        const float dir = climber->getPositionX() > winSize.width / 2 ? -1.0f : 1.0f;
        climber->getAnimation()->play(moveAnimation);
        climber->runAction(
            Sequence::create({MoveTo::create(kWalkSeconds, Vec2(climber->getPositionX() + kWalkDistance * dir,
                                                                climber->getPositionY())),
                              CallFunc::create([this] { actionThePombyCrawl(); })}));
    } else {
        // Without a climber the tower still climbs, so the quiz goes on.
        runAfter(this, kWalkSeconds, &ZVCastleLayer::actionThePombyCrawl);
    }

    Sprite* chosen = picture(position + kFirstPictureTag);
    Node* board = starBoard();
    Node* fullStars = board ? board->getChildByTag(kFullStarsTag) : nullptr;
    Node* slot = fullStars ? fullStars->getChildByTag(floorCount + 1) : nullptr;
    auto star = Sprite::create(kFullStarPicture);
    // Only the flying star is given up here. The walk has already been started above, so the quiz
    // goes on without it.
    if (!star || !chosen || !slot)
        return;
    star->setPosition(chosen->getPosition());
    // The tag carries the slot number through the flight: with three climbs done it is 103, and
    // actionTheStarShake turns that into 103 - 99 = 4, the fourth star.
    addChild(star, kFlyingStarZ, floorCount + kFlyingStarTagBase);
    // The slot's position is in the star batch's coordinates, while the star flies in the layer's,
    // so it is converted by way of world space.
    const Vec2 target = convertToNodeSpace(fullStars->convertToWorldSpace(slot->getPosition()));
    // The two turns and the jump both last as long as the walk, so the star lands when the climber
    // reaches the ladder.
    star->runAction(Spawn::create(
        {RotateBy::create(kWalkSeconds, kStarTurnDegrees),
         Sequence::create({JumpTo::create(kWalkSeconds, target, kStarJumpHeight, 1),
                           CallFuncN::create([this](Node* flown) { actionTheStarShake(flown); })})}));
}

void ZVCastleLayer::actionTheStarShake(Node* star) {
    if (!star)
        return;
    // Read before the removal, which may destroy the star.
    const int tag = star->getTag();
    removeChild(star, true);
    Node* board = starBoard();
    Node* fullStars = board ? board->getChildByTag(kFullStarsTag) : nullptr;
    if (Node* lit = fullStars ? fullStars->getChildByTag(tag - (kFlyingStarTagBase - 1)) : nullptr)
        lit->setVisible(true);
}

// Second step of the chain: the climb animation plays on the spot while the tower slides down one
// floor. The end of the tower's move, not of the animation, leads to the next step.
void ZVCastleLayer::actionThePombyCrawl() {
    if (climber)
        climber->getAnimation()->play(climbAnimation);
    if (floorLayer)
        floorLayer->runAction(Sequence::create({MoveBy::create(kClimbSeconds, Vec2(0, -floorHeight)),
                                                CallFunc::create([this] { actionThePombyFinished(); })}));
}

void ZVCastleLayer::actionThePombyFinished() {
    // Face the way of the next walk.
    if (climber)
        climber->setScaleX(climber->getPositionX() > winSize.width / 2 ? climberScaleX : -climberScaleX);
    floorCount += 1;
    // On this path isAnswering stays set, so the pictures cannot be pressed during the last walk
    // and the finale.
    if (floorCount >= kClimbsToWin) {
        if (climber) {
            climber->getAnimation()->play(moveAnimation);
            climber->runAction(Sequence::create(
                {MoveTo::create(kLastWalkSeconds, Vec2(winSize.width / 2, climber->getPositionY())),
                 CallFunc::create([this] { gameOver(); })}));
        } else {
            runAfter(this, kLastWalkSeconds, &ZVCastleLayer::gameOver);
        }
        return;
    }
    if (climber)
        climber->getAnimation()->play(idleAnimation);
    createTheQuestion();
    // Touches open again only when the new question and its pictures are in place.
    isAnswering = false;
}

// The finale ----------------------------------------------------------------------------------------

void ZVCastleLayer::gameOver() {
    // Blocks the way back in keyBackClicked for the three seconds until the win panel appears.
    isGameOver = true;
    playSound(kGameOverSound);
    const Vec2 where = climber ? climber->getPosition() : Vec2(winSize.width / 2, climberY);
    if (climber)
        climber->getAnimation()->play(idleAnimation);
    if (auto glow = Sprite::create(kGlowImage)) {
        glow->setAnchorPoint(kGlowAnchor);
        // The climber is anchored at his feet, so the glow is lifted by 250 to sit behind his
        // body. Its z value equals the background's, but it is added later, which puts it over the
        // background and behind the tower.
        glow->setPosition(where.x, where.y + kGlowAboveClimber);
        addChild(glow, kGlowZ, kGlowTag);
        glow->runAction(RepeatForever::create(RotateBy::create(kGlowTurnSeconds, 360)));
    }
    runAfter(this, kFinaleSeconds, &ZVCastleLayer::addTheWinLayer);
}

void ZVCastleLayer::addTheWinLayer() {
    isGameOver = false;
    removeChildByTag(kGlowTag, true);
    auto& audio = AudioEngine::instance();
    // Sounds are stopped before the panel is made, because the panel plays its own sound on
    // entering and a later stop would cut that off.
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    createTheWinLayer();
}

void ZVCastleLayer::createTheWinLayer() {
    auto panel = MyWinLayer::createTheWinLayer(this, &ZVCastleLayer::buttonClickedTheWinLayer);
    if (!panel)
        return;
    panel->createTheLayer();
    // The panel is filled first and added afterwards, so it enters the scene complete. Its z value
    // of 99 keeps it one below the back button, which stays on top.
    addChild(panel, kWinPanelZ);
}

void ZVCastleLayer::buttonClickedTheWinLayer(int code) {
    if (code != MyWinLayer::kContinueCode)
        return;
    // Playing again means a whole new scene rather than a reset: the words are read afresh and
    // floorCount starts from 0. If the scene cannot be made, the panel stays.
    if (auto again = scene())
        Director::getInstance()->replaceScene(again);
}

// Sounds and the way back ---------------------------------------------------------------------------

void ZVCastleLayer::playSound(const std::string& file) {
    AudioEngine::instance().playEffect(file);
}

void ZVCastleLayer::menuItemSelected(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (item && item->getTag() == kBackItemTag)
        keyBackClicked();
}

void ZVCastleLayer::keyBackClicked() {
    if (isGameOver)
        return;
    if (auto main = MainLayer::scene())
        Director::getInstance()->replaceScene(main);
}

// Look-ups ------------------------------------------------------------------------------------------

Node* ZVCastleLayer::boardsBatch() const {
    return getChildByTag(kBoardsTag);
}

Node* ZVCastleLayer::starBoard() const {
    return getChildByTag(kStarBoardTag);
}

Sprite* ZVCastleLayer::picture(int tag) const {
    // Keeps a tag outside the picture range from returning another sprite of the layer, such as a
    // flying star.
    if (tag < kFirstPictureTag || tag >= kFirstPictureTag + kPictureSlots)
        return nullptr;
    return dynamic_cast<Sprite*>(getChildByTag(tag));
}

Node* ZVCastleLayer::ladder(int tag) const {
    Node* ladders = floorLayer ? floorLayer->getChildByTag(kLadderBatchTag) : nullptr;
    return ladders ? ladders->getChildByTag(tag) : nullptr;
}

float ZVCastleLayer::currentLadderX() const {
    // Ladder tags start at 1, so the current floor's ladder is floorCount + 1. If it is missing,
    // the fallback of 870 is where the first ladder stands.
    Node* current = ladder(floorCount + 1);
    if (!current)
        return kTowerX + kLadderOffsetX;
    return convertToNodeSpace(floorLayer->convertToWorldSpace(current->getPosition())).x;
}

// Stands in for the climber's own actions when there is no climber. The callers pass the layer
// itself as the node, so the wait does not depend on him.
void ZVCastleLayer::runAfter(Node* node, float seconds, void (ZVCastleLayer::*step)()) {
    node->runAction(
        Sequence::create({DelayTime::create(seconds), CallFunc::create([this, step] { (this->*step)(); })}));
}
