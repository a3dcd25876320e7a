// Pictures from a hostile server: a few kilobytes of PNG that would decode to hundreds of
// megabytes, and links planted in the picture cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BitmapPng.h"
#include "MoreAppsFixture.h"
#include "ZVHttpSingleton.h"
#include "engine/Image.h"

using namespace tuffles::testing;
namespace fs = std::filesystem;

namespace {

class HostileIconTest : public MoreAppsTest {};

TEST_F(HostileIconTest, APictureFarLargerThanTheBoardShowsIsRefusedByItsHeader) {
    // Decoded at four bytes a pixel, 8192 x 8192 would take 268435456 bytes (256 MiB), while the
    // file stays below 65536.
    const std::string bomb = bitmapPng(8192);
    ASSERT_LT(bomb.size(), 64u << 10);
    // Proves that the header can be read and states the large size, so the refusal below is about
    // the size and not about a broken file.
    auto size = engine::pngSize(std::vector<uint8_t>(bomb.begin(), bomb.end()));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 8192);
    server.setPicture("bomb.png", Reply{200, bomb});
    server.setPicture("fine.png", Reply{200, pngBytes(0x336699ffu, 200)});
    // 1024 a side is exactly the limit and still has to be accepted.
    server.setPicture("edge.png", Reply{200, bitmapPng(1024)});
    const std::string bombAddress = server.pictureUrl("bomb.png");
    server.setCatalogue(Reply{
        200, catalogueJson({bombAddress, server.pictureUrl("fine.png"), server.pictureUrl("edge.png")})});
    ZVHttpSingleton::getInstance();
    ASSERT_TRUE(waitForService());
    EXPECT_EQ(ZVHttpSingleton::getInstance()->getIconsArray(),
              (std::vector<std::string>{cacheName(server.pictureUrl("fine.png")),
                                        cacheName(server.pictureUrl("edge.png"))}));
    EXPECT_FALSE(fs::exists(cacheDir() + cacheName(bombAddress)));
    EXPECT_TRUE(
        logged("downloaded picture " + cacheDir() + cacheName(bombAddress) +
               " not kept: a picture of 8192x8192 is larger than the board shows (1024 a side at most)"));
}

TEST_F(HostileIconTest, ABombPutInTheCacheIsRemovedAtStartUp) {
    // An md5 name of 32 characters plus ".png" looks like any cached picture, so the name alone
    // gives no ground for removal.
    const std::string name = md5Of("http://example.invalid/bomb.png") + ".png";
    writable.write("imageCache/" + name, bitmapPng(8192));
    // Offline nothing is downloaded, so only the scan at start-up can have removed the file.
    h.setNetwork(false);
    EXPECT_TRUE(ZVHttpSingleton::getInstance()->getIconsArray().empty());
    EXPECT_FALSE(fs::exists(cacheDir() + name));
}

TEST_F(HostileIconTest, ALinkInThePictureCacheIsRemovedNotFollowed) {
    // The target is a whole, small picture, which leaves being a link as the only reason to drop
    // it.
    const std::string outside = writable.write("elsewhere/picture.png", pngBytes(0x11223344u, 16));
    const std::string name = md5Of("http://example.invalid/a.png") + ".png";
    // The link needs its folder before the service, which would otherwise make it, has been
    // created.
    fs::create_directories(cacheDir());
    fs::create_symlink(outside, cacheDir() + name);
    h.setNetwork(false);
    ZVHttpSingleton* service = ZVHttpSingleton::getInstance();
    EXPECT_TRUE(service->getIconsArray().empty());
    // is_symlink looks at the link itself, whereas exists would follow it to the target.
    EXPECT_FALSE(fs::is_symlink(cacheDir() + name));
    EXPECT_TRUE(fs::exists(outside)) << "only the link goes";
    EXPECT_TRUE(logged("cached picture " + name + " removed: a link"));
    // One planted later is not taken for a picture either.
    fs::create_symlink(outside, cacheDir() + name);
    // The target exists, so false here shows that links are checked for on this call as well, not
    // just at start-up.
    EXPECT_FALSE(service->isFileExist(name));
}

}  // namespace
