/*
 * Tests the picture service from its first request to the list of cached names it offers. Creating
 * the singleton scans the cache folder and, with a network and a server set, requests the
 * catalogue; pictures it names are offered from the cache or downloaded, checked and then offered.
 * Server answers, files, settings and network state must therefore be in place before the first
 * service() call of a run. A new run drops the service but keeps the cache folder and the server's
 * hit counts, which is how the tests tell a cached picture from one fetched again. The busy flag
 * decides whether a further catalogue request goes out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "MoreAppsFixture.h"
#include "ZVHttpSingleton.h"
#include "engine/Settings.h"

using namespace tuffles::testing;
namespace fs = std::filesystem;

namespace {

class IconServiceTest : public MoreAppsTest {
  protected:
    // Serves one picture a name, each with bytes of its own, and a catalogue listing them in order.
    std::vector<std::string> servePictures(const std::vector<std::string>& names) {
        std::vector<std::string> addresses;
        for (size_t i = 0; i < names.size(); ++i) {
            // The top byte differs for each picture (0x10, 0x11, 0x12), so a file stored under the
            // wrong name would be noticed.
            server.setPicture(names[i], Reply{200, pngBytes(0x10203000u + uint32_t(i) * 0x01000000u + 0xff)});
            addresses.push_back(server.pictureUrl(names[i]));
        }
        server.setCatalogue(Reply{200, catalogueJson(addresses)});
        return addresses;
    }
    // Keeps the order of the addresses, because the tests compare the service's list with order
    // included.
    std::vector<std::string> cacheNames(const std::vector<std::string>& addresses) const {
        std::vector<std::string> out;
        for (const auto& a : addresses) out.push_back(cacheName(a));
        return out;
    }
    // Counts what reached the server over the whole test, across runs, while requestsSent reads
    // the trace, which clearTrace empties.
    int pictureHits(const std::string& name) const { return server.hits("/img/" + name); }
    // The first call in a run creates the service and so starts its work; later calls return the
    // same one.
    ZVHttpSingleton* service() { return ZVHttpSingleton::getInstance(); }
};

TEST_F(IconServiceTest, FirstRunDownloadsEveryPictureOnceUnderItsMd5Name) {
    auto addresses = servePictures({"one.png", "two.png", "three.png"});
    service();
    ASSERT_TRUE(waitForService());

    EXPECT_EQ(server.hits("/goods/goodsinfo"), 1);
    for (auto name : {"one.png", "two.png", "three.png"}) EXPECT_EQ(pictureHits(name), 1) << name;
    EXPECT_EQ(service()->getIconsArray(), cacheNames(addresses));
    for (size_t i = 0; i < addresses.size(); ++i) {
        std::string file = cacheDir() + cacheName(addresses[i]);
        // The colour is computed as in servePictures, so the file must hold exactly the bytes that
        // were served for this address.
        EXPECT_EQ(readWhole(file), pngBytes(0x10203000u + uint32_t(i) * 0x01000000u + 0xff)) << file;
        EXPECT_TRUE(service()->isFileExist(cacheName(addresses[i])));
        EXPECT_EQ(service()->getImageIconFullPath(cacheName(addresses[i])), file);
    }
    // The cache folder holds the pictures and nothing else was written.
    std::vector<std::string> written = filesBelow(writable.path());
    // Folder order is not fixed, so both lists are sorted before they are compared.
    std::sort(written.begin(), written.end());
    std::vector<std::string> expected;
    for (const auto& name : cacheNames(addresses)) expected.push_back("imageCache/" + name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(requestsSent("List"), 1u);
    // A picture's request is tagged with the md5 of its address, the catalogue's with "List".
    EXPECT_EQ(requestsSent(md5Of(addresses[0])), 1u);
    // The texts are matched as the service writes them, spelling included, so a change of wording
    // there has to be made here too.
    EXPECT_TRUE(logged("netwwork is ok!!!"));
    EXPECT_TRUE(logged("imagePath download:" + addresses[1]));
    EXPECT_TRUE(logged("download image:" + addresses[2]));
    EXPECT_TRUE(logged("image download over!!!"));
}

TEST_F(IconServiceTest, LaterRunsOfferCachedPicturesAtOnceAndDownloadOnlyNewOnes) {
    auto addresses = servePictures({"one.png", "two.png", "three.png"});
    service();
    ASSERT_TRUE(waitForService());

    newRun();
    // Empties the trace, so the counts below belong to the second run alone.
    h.clearTrace();
    service();
    // All three are offered as soon as the catalogue has come, in catalogue order.
    ASSERT_TRUE(stepUntil([&] { return h.count("http", "op", "done") == 1; }));
    EXPECT_EQ(service()->getIconsArray(), cacheNames(addresses));
    // With nothing left to download the service is free again in the same step that handled the
    // catalogue.
    EXPECT_FALSE(service()->isBusy());
    // The one request is the catalogue's; the hit counts of 1 below still come from the first run.
    EXPECT_EQ(h.count("http", "op", "request"), 1u);
    for (auto name : {"one.png", "two.png", "three.png"}) EXPECT_EQ(pictureHits(name), 1) << name;
    // A picture found in the cache is reported once and must not be added twice.
    size_t existLines = 0;
    for (const auto& line : logLines())
        if (line.rfind("imagePath exist: ", 0) == 0 && line.ends_with(" " + cacheName(addresses[0]) + " "))
            ++existLines;
    EXPECT_EQ(existLines, 1u);

    // A picture that has left the cache is fetched again and joins the end of the list.
    fs::remove(cacheDir() + cacheName(addresses[0]));
    newRun();
    service();
    ASSERT_TRUE(waitForService());
    // Cached pictures come first in catalogue order and the download is appended, so the first
    // address ends up last.
    EXPECT_EQ(service()->getIconsArray(),
              (std::vector<std::string>{cacheName(addresses[1]), cacheName(addresses[2]),
                                        cacheName(addresses[0])}));
    // One hit comes from the first run and one from this run.
    EXPECT_EQ(pictureHits("one.png"), 2);
    EXPECT_EQ(pictureHits("two.png"), 1);
}

TEST_F(IconServiceTest, WithoutNetworkEveryLongCachedNameIsOfferedInListingOrder) {
    // The server could deliver this picture, so the zero hits below show that being offline held
    // the requests back.
    servePictures({"one.png"});
    // Offline, a name is offered when it has more than 10 characters. This one has 36, the next
    // needs no catalogue entry, and the names of 9, 10 and 11 characters mark the limit.
    writable.write("imageCache/0123456789abcdef0123456789abcdef.png", pngBytes(0xff0000ff));
    writable.write("imageCache/not-in-any-catalogue.png", pngBytes(0x00ff00ff));
    writable.write("imageCache/short.png", "x");                     // 9 characters
    writable.write("imageCache/abcdefghij", "x");                    // exactly 10
    writable.write("imageCache/abcdefghijk", pngBytes(0x0000ffff));  // 11
    h.setNetwork(false);
    service();
    // Gives a stray request time to show up before the counts are read.
    h.frames(30);

    std::vector<std::string> expected;
    // The order depends on the file system, so the expected list is taken from the folder instead
    // of being written out. The length test also drops the entries "." and "..".
    for (const auto& name : listFolder(cacheDir()))
        if (name.size() > 10)
            expected.push_back(name);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(service()->getIconsArray(), expected);
    EXPECT_FALSE(service()->isBusy());
    EXPECT_EQ(server.totalHits(), 0);
    EXPECT_TRUE(h.events("http").empty());
    EXPECT_FALSE(logged("netwwork is ok!!!"));
}

TEST_F(IconServiceTest, WithoutACatalogueServerNothingIsRequested) {
    engine::Settings::instance().set("catalogue-url", "");
    writable.write("imageCache/0123456789abcdef0123456789abcdef.png", pngBytes(0xff0000ff));
    service();
    h.frames(10);
    EXPECT_TRUE(h.events("http").empty());
    EXPECT_FALSE(service()->isBusy());
    EXPECT_TRUE(logged("no product-catalogue server is set"));
    // The cached file is not offered although it is there: listing the whole folder belongs to the
    // offline start, and here the network is up.
    EXPECT_TRUE(service()->getIconsArray().empty());
}

TEST_F(IconServiceTest, AServerWithoutSchemeIsAskedOverPlainHttp) {
    engine::Settings::instance().set("catalogue-url", server.base().substr(7) + "/");
    server.setCatalogue(Reply{200, catalogueJson({})});
    service();
    ASSERT_TRUE(waitForService());
    ASSERT_EQ(requestsSent("List"), 1u);
    EXPECT_EQ(h.events("http", "op", "request")[0]->str("url"),
              server.base() + "/goods/goodsinfo?platform=2");
    EXPECT_EQ(server.hits("/goods/goodsinfo"), 1);
}

TEST_F(IconServiceTest, TheCacheFolderIsMadeWhenMissing) {
    // The folder has to be made even when there is nothing to download.
    h.setNetwork(false);
    ASSERT_FALSE(fs::exists(cacheDir()));
    service();
    EXPECT_TRUE(fs::is_directory(cacheDir()));
    // Only the owner's bits are compared, since those of the group and others can vary with the
    // process's umask.
    EXPECT_EQ((fs::status(cacheDir()).permissions() & fs::perms::owner_all), fs::perms::owner_all);
    EXPECT_TRUE(service()->getIconsArray().empty());
}

TEST_F(IconServiceTest, UnusableCataloguesDownloadNothingAndLeaveTheServiceBusy) {
    server.setPicture("one.png", Reply{200, pngBytes(0xff)});
    // The picture itself could be fetched, so each answer below fails because of its shape alone.
    std::string picture = "{\"image_path\":\"" + server.pictureUrl("one.png") + "\"}";
    // Each answer departs from the expected form in one place: the code's value, its type or its
    // presence, the \"obj\" object, the list's key or type, an early end, or the outermost value.
    const std::string answers[] = {
        "{\"code\":\"1\",\"obj\":{\"7:新品上线\":[" + picture + "]}}",
        "{\"code\":0,\"obj\":{\"7:新品上线\":[" + picture + "]}}",
        "{\"obj\":{\"7:新品上线\":[" + picture + "]}}",
        "{\"code\":\"0\"}",
        "{\"code\":\"0\",\"obj\":[" + picture + "]}",
        "{\"code\":\"0\",\"obj\":{\"新品上线\":[" + picture + "]}}",
        "{\"code\":\"0\",\"obj\":{\"7:新品上线\":" + picture + "}}",
        "{\"code\":\"0\",\"obj\":{\"7:新品上线\":\"" + server.pictureUrl("one.png") + "\"}}",
        "{\"code\":\"0\",\"obj\":{\"7:新品上线\":[" + picture,
        "[" + picture + "]",
        "",
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer);
        // Each answer needs a new service, because the one before stays busy and would send
        // nothing.
        newRun();
        h.clearTrace();
        server.setCatalogue(Reply{200, answer});
        service();
        // Waits for the traffic to end and not for the service, which remains busy here.
        ASSERT_TRUE(waitForHttpIdle());
        h.frames(10);
        EXPECT_TRUE(service()->isBusy());
        EXPECT_TRUE(service()->getIconsArray().empty());
        // Stuck: a later request is not made.
        service()->downloadTheIcons();
        h.frames(10);
        // Both counts of 1 belong to the same catalogue request: no second one was sent and no
        // picture was asked for.
        EXPECT_EQ(requestsSent("List"), 1u);
        EXPECT_EQ(h.count("http", "op", "request"), 1u);
    }
    EXPECT_EQ(pictureHits("one.png"), 0);
    EXPECT_TRUE(listFolder(cacheDir()).size() == 2);  // "." and ".."
}

// An answer from the network that is not used is logged with the reason, as every bad file is: the
// trace otherwise shows a catalogue arriving and then nothing at all.
TEST_F(IconServiceTest, AnUnusableCatalogueIsLoggedWithTheReason) {
    const std::string list = "[{\"image_path\":\"" + server.pictureUrl("one.png") + "\"}]";
    struct Case {
        std::string answer;
        const char* reason;
    };
    // The checks run from the outside in, and the first that fails gives the reason: JSON, object,
    // code, \"obj\", list. A numeric 0 gets the same reason as a missing code because only the
    // string \"0\" passes.
    const Case cases[] = {
        {"", "catalogue answer not used: not JSON"},
        {"{\"code\":\"0\",\"obj\":{\"7:新品上线\":" + list, "catalogue answer not used: not JSON"},
        {"[" + list + "]", "catalogue answer not used: not a JSON object"},
        {"{\"code\":\"1\",\"obj\":{\"7:新品上线\":" + list + "}}",
         "catalogue answer not used: its \"code\" is not the string \"0\""},
        {"{\"code\":0,\"obj\":{\"7:新品上线\":" + list + "}}",
         "catalogue answer not used: its \"code\" is not the string \"0\""},
        {"{\"obj\":{\"7:新品上线\":" + list + "}}",
         "catalogue answer not used: its \"code\" is not the string \"0\""},
        {"{\"code\":\"0\",\"obj\":" + list + "}", "catalogue answer not used: no \"obj\" object"},
        {"{\"code\":\"0\"}", "catalogue answer not used: no \"obj\" object"},
        {"{\"code\":\"0\",\"obj\":{\"新品上线\":" + list + "}}",
         "catalogue answer not used: no \"7:新品上线\" list in \"obj\""},
        {"{\"code\":\"0\",\"obj\":{\"7:新品上线\":{}}}",
         "catalogue answer not used: no \"7:新品上线\" list in \"obj\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        newRun();
        h.clearTrace();
        server.setCatalogue(Reply{200, c.answer});
        service();
        ASSERT_TRUE(waitForHttpIdle());
        h.frames(2);
        EXPECT_TRUE(logged(c.reason)) << "log:\n" << ::testing::PrintToString(logLines());
        // Logging the reason does not free the service; an answer that arrived but cannot be used
        // leaves it busy.
        EXPECT_TRUE(service()->isBusy());
    }
}

// A request that fails differs from an answer that cannot be used: here the service becomes free
// and may ask again.
TEST_F(IconServiceTest, AFailedCatalogueRequestIsLoggedAndClearsBusy) {
    ClosingServer closing;
    struct Case {
        const char* what;
        Reply reply;
        bool useClosingServer;
        std::string error;  // the logged reason, when it is ours
    } cases[] = {
        {"server error", Reply{500, "oops"}, false, "error response: HTTP status 500"},
        {"cut short", Reply{200, catalogueJson({server.pictureUrl("one.png")}), Reply::Mode::CutShort}, false,
         ""},
        {"closed without an answer", Reply{}, true, ""},
    };
    server.setPicture("one.png", Reply{200, pngBytes(0xff)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newRun();
        h.clearTrace();
        server.setCatalogue(c.reply);
        // Set after the new run and before service(), whose first call already sends the request.
        engine::Settings::instance().set("catalogue-url",
                                         c.useClosingServer ? closing.base() : server.base());
        service();
        ASSERT_TRUE(waitForHttpIdle());
        EXPECT_FALSE(service()->isBusy());
        bool loggedError = false;
        // The wording after the prefix can come from the transport, so this loop accepts any
        // reason.
        for (const auto& line : logLines()) loggedError |= line.rfind("error response: ", 0) == 0;
        EXPECT_TRUE(loggedError) << h.traceText();
        if (!c.error.empty()) {
            EXPECT_TRUE(logged(c.error));
        }
        // No longer busy, so a new board's request goes out.
        service()->downloadTheIcons();
        // The trace was cleared for this case, so the two are the request at creation and the one
        // just made.
        EXPECT_EQ(requestsSent("List"), 2u);
    }
    // The catalogue cut short named this picture, yet nothing from a failed answer may be used.
    EXPECT_EQ(pictureHits("one.png"), 0);
}

TEST_F(IconServiceTest, AMissingPictureIsSkippedAndTheNextFetched) {
    server.setPicture("two.png", Reply{200, pngBytes(0x00ff00ff)});
    std::string gone = server.pictureUrl("gone.png");
    std::string two = server.pictureUrl("two.png");
    server.setCatalogue(Reply{200, catalogueJson({gone, two})});
    service();
    // The wait ends only if the failed picture is counted as finished; otherwise the service would
    // stay busy.
    ASSERT_TRUE(waitForService());
    EXPECT_EQ(server.hits("/img/gone.png"), 1);
    EXPECT_EQ(pictureHits("two.png"), 1);
    EXPECT_EQ(service()->getIconsArray(), std::vector<std::string>{cacheName(two)});
    EXPECT_FALSE(fs::exists(cacheDir() + cacheName(gone)));
    EXPECT_TRUE(logged("error response: HTTP status 404"));
}

TEST_F(IconServiceTest, ASecondRequestWhileBusySendsNothing) {
    auto addresses = servePictures({"one.png", "two.png"});
    service();
    // Creation has already sent the request, so neither of these two calls may add one.
    service()->downloadTheIcons();
    service()->downloadTheIcons();
    EXPECT_EQ(requestsSent("List"), 1u);
    // Still busy while the pictures come.
    ASSERT_TRUE(stepUntil([&] { return h.count("http", "op", "done") >= 1; }));
    // The catalogue is in but its pictures are not, and busy covers the whole span, not just the
    // catalogue.
    EXPECT_TRUE(service()->isBusy());
    service()->downloadTheIcons();
    ASSERT_TRUE(waitForService());
    EXPECT_EQ(requestsSent("List"), 1u);
    EXPECT_EQ(server.hits("/goods/goodsinfo"), 1);
    // The pictures are asked for together once the catalogue is in, and answered in that order.
    std::vector<std::string> order;
    for (const auto* e : h.events("http")) order.push_back(e->str("op") + " " + e->str("tag"));
    EXPECT_EQ(order,
              (std::vector<std::string>{"request List", "done List", "request " + md5Of(addresses[0]),
                                        "request " + md5Of(addresses[1]), "done " + md5Of(addresses[0]),
                                        "done " + md5Of(addresses[1])}));
}

TEST_F(IconServiceTest, AddressesThatAreNotWebAddressesAreRefused) {
    // A real picture on disk, so a service that read file addresses would offer it and fail the
    // test.
    std::string secret = writable.write("secret.png", pngBytes(0x123456ff));
    server.setPicture("ok.png", Reply{200, pngBytes(0x00ff00ff)});
    std::string ok = server.pictureUrl("ok.png");
    server.setCatalogue(
        Reply{200, catalogueJson({"file://" + secret, "ftp://127.0.0.1/x.png", "../../etc/passwd", ok})});
    service();
    ASSERT_TRUE(waitForService());
    EXPECT_EQ(service()->getIconsArray(), std::vector<std::string>{cacheName(ok)});
    // One request for the catalogue and one for the single http address; the other three are
    // turned down before anything is sent.
    EXPECT_EQ(h.count("http", "op", "request"), 2u);
    EXPECT_TRUE(logged("refused picture address (not http or https): file://" + secret));
    EXPECT_TRUE(logged("refused picture address (not http or https): ../../etc/passwd"));
}

TEST_F(IconServiceTest, APictureCutShortLeavesNoFileAndIsNotOffered) {
    std::string cut = server.pictureUrl("cut.png");
    std::string whole = server.pictureUrl("whole.png");
    // The connection breaks off inside the body although the status is 200, so the status alone
    // must not decide whether the picture is kept.
    server.setPicture("cut.png", Reply{200, pngBytes(0xff0000ff, 64), Reply::Mode::CutShort});
    server.setPicture("whole.png", Reply{200, pngBytes(0x00ff00ff)});
    server.setCatalogue(Reply{200, catalogueJson({cut, whole})});
    service();
    ASSERT_TRUE(waitForService());
    EXPECT_EQ(service()->getIconsArray(), std::vector<std::string>{cacheName(whole)});
    // The writable folder holds the cache folder and the one whole picture, nothing else.
    EXPECT_EQ(filesBelow(writable.path()), std::vector<std::string>{"imageCache/" + cacheName(whole)});

    // The next run offers only the whole picture, also without a network.
    newRun();
    // Offline the service lists whatever lies in the folder, so a partial file left behind would
    // be offered here.
    h.setNetwork(false);
    EXPECT_EQ(service()->getIconsArray(), std::vector<std::string>{cacheName(whole)});
}

TEST_F(IconServiceTest, APictureThatCannotBeWrittenIsLoggedAndNotOffered) {
    auto addresses = servePictures({"one.png", "two.png"});
    // A folder in the way of the first picture's file makes its write fail.
    fs::create_directories(cacheDir() + cacheName(addresses[0]) + ".download/in-the-way");
    service();
    ASSERT_TRUE(waitForService());
    // The download itself went through; only storing it failed, and the second picture is still
    // kept.
    EXPECT_EQ(pictureHits("one.png"), 1);
    EXPECT_TRUE(logged("cannot write picture " + cacheDir() + cacheName(addresses[0])));
    EXPECT_EQ(service()->getIconsArray(), std::vector<std::string>{cacheName(addresses[1])});
    EXPECT_FALSE(fs::exists(cacheDir() + cacheName(addresses[0])));
}

TEST_F(IconServiceTest, AnUnfinishedPictureOfAnEarlierRunIsRemovedNotOffered) {
    // The name has 45 characters, so the length rule alone would let it into the list; the ending
    // \".download\" marks it as unfinished.
    std::string leftover = "0123456789abcdef0123456789abcdef.png.download";
    writable.write("imageCache/" + leftover, "half a pic");
    writable.write("imageCache/fedcba9876543210fedcba9876543210.png", pngBytes(0xff));
    h.setNetwork(false);
    service();
    EXPECT_EQ(service()->getIconsArray(), std::vector<std::string>{"fedcba9876543210fedcba9876543210.png"});
    EXPECT_FALSE(fs::exists(cacheDir() + leftover));
}

TEST_F(IconServiceTest, ProductsThatAreNotObjectsAreSkipped) {
    server.setPicture("ok.png", Reply{200, pngBytes(0x00ff00ff)});
    std::string ok = server.pictureUrl("ok.png");
    // The list mixes five values that are not objects, one good product and one whose address is a
    // number. The last is an object and so gets a log line of its own.
    server.setCatalogue(
        Reply{200, "{\"code\":\"0\",\"obj\":{\"7:新品上线\":[3, \"x\", null, [], true, {\"image_path\":\"" +
                       ok + "\"}, {\"image_path\": 7}]}}"});
    service();
    // Entries that are skipped must not be waited for, or the service would never become free.
    ASSERT_TRUE(waitForService());
    EXPECT_EQ(service()->getIconsArray(), std::vector<std::string>{cacheName(ok)});
    EXPECT_TRUE(logged("product that is not an object skipped"));
    EXPECT_TRUE(logged("product without a picture address skipped"));
}

TEST_F(IconServiceTest, DeepOrHugeCataloguesAreRefusedWithoutHarm) {
    // The first answer is refused for its size, 3u << 20 = 3145728 bytes. The second is far
    // smaller but nests 500000 levels deep, which could exhaust the stack of a parser that
    // recurses.
    const std::string answers[] = {
        std::string(3u << 20, '['),
        "{\"code\":\"0\",\"obj\":{\"7:新品上线\":[" + std::string(500000, '[') + "]}}",
        "{\"code\":\"0\",\"pad\":\"" + std::string(2u << 20, 'x') + "\",\"obj\":{\"7:新品上线\":[]}}",
    };
    for (const auto& answer : answers) {
        // Traces the size, since the answer itself would fill the failure message with megabytes.
        SCOPED_TRACE(answer.size());
        newRun();
        server.setCatalogue(Reply{200, answer});
        service();
        ASSERT_TRUE(waitForHttpIdle());
        h.frames(5);
        EXPECT_TRUE(service()->getIconsArray().empty());
    }
    // Reads a line from the first round, which is still there because this loop does not clear the
    // trace.
    EXPECT_TRUE(logged("catalogue of 3145728 bytes refused"));
}

TEST_F(IconServiceTest, AnAnswerThatIsNoPictureIsNotKeptAndIsFetchedAgain) {
    // All three arrive as complete answers with status 200, so only a look at the content can
    // reject them. The last one is a PNG cut at 60 bytes, past its 33 bytes of signature and
    // header, so reading the size alone would let it through.
    const std::vector<std::pair<std::string, std::string>> bodies = {
        {"page.png", "<html><body>Not found</body></html>"},
        {"empty.png", ""},
        {"half.png", pngBytes(0xff0000ff, 64).substr(0, 60)},
    };
    std::vector<std::string> addresses;
    for (const auto& [name, body] : bodies) {
        server.setPicture(name, Reply{200, body});
        addresses.push_back(server.pictureUrl(name));
    }
    server.setPicture("good.png", Reply{200, pngBytes(0x00ff00ff)});
    addresses.push_back(server.pictureUrl("good.png"));
    server.setCatalogue(Reply{200, catalogueJson(addresses)});
    service();
    ASSERT_TRUE(waitForService());
    EXPECT_EQ(service()->getIconsArray(), std::vector<std::string>{cacheName(addresses.back())});
    EXPECT_EQ(filesBelow(writable.path()),
              std::vector<std::string>{"imageCache/" + cacheName(addresses.back())});
    EXPECT_TRUE(
        logged("downloaded picture " + cacheDir() + cacheName(addresses[0]) + " not kept: not a PNG"));

    newRun();
    service();
    ASSERT_TRUE(waitForService());
    // Nothing was stored for the bad answers, so the second run asks for them again, while the
    // good picture comes from the cache.
    for (const auto& [name, body] : bodies) EXPECT_EQ(pictureHits(name), 2) << name;
    EXPECT_EQ(pictureHits("good.png"), 1);
}

TEST_F(IconServiceTest, CachedFilesThatDoNotDecodeAreRemovedAtStartUp) {
    const std::string good = "fedcba9876543210fedcba9876543210.png";
    // Names of the usual form and length, so the scan has to open the files to tell them from the
    // good one.
    const std::string bad[] = {"00000000000000000000000000000001.png", "00000000000000000000000000000002.png",
                               "00000000000000000000000000000003.png"};
    writable.write("imageCache/" + good, pngBytes(0xff));
    writable.write("imageCache/" + bad[0], "<html>error</html>");
    writable.write("imageCache/" + bad[1], "");
    // 70 bytes again reach past the header, so the file states a size but its image data is
    // incomplete.
    writable.write("imageCache/" + bad[2], pngBytes(0xff, 64).substr(0, 70));
    h.setNetwork(false);
    service();
    EXPECT_EQ(service()->getIconsArray(), std::vector<std::string>{good});
    for (const auto& name : bad) EXPECT_FALSE(fs::exists(cacheDir() + name)) << name;
    EXPECT_TRUE(fs::exists(cacheDir() + good));
}

TEST_F(IconServiceTest, ACachedEntryThatCannotBeRemovedIsLeftOutAndSaysSo) {
    // A folder with something in it, where a picture's name would be: unreadable, and not removable.
    const std::string stuck = "00000000000000000000000000000009.png";
    // Writing a file below the name makes the name a folder, and one that is not empty cannot be
    // removed by a plain remove.
    writable.write("imageCache/" + stuck + "/inside", "x");
    h.setNetwork(false);
    service();
    EXPECT_TRUE(service()->getIconsArray().empty());
    EXPECT_TRUE(fs::exists(cacheDir() + stuck));
    EXPECT_TRUE(logged("cached picture " + stuck + " left out (unreadable) and could not be removed"));
    // The two outcomes have separate texts, and a failed removal must not be reported as done.
    EXPECT_FALSE(logged("cached picture " + stuck + " removed: unreadable"));
}

}  // namespace
