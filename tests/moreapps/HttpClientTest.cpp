/*
 * Checks the engine's HTTP client against local servers: how a finished request reaches its
 * callback, how failures are reported and which schemes may be fetched. A transfer runs apart from
 * the frame loop, and its completion waits until a frame is stepped, so a test has to step frames
 * to get an answer. Most of the cases go through one helper that does this and hands back the
 * response.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "MoreAppsFixture.h"
#include "engine/HttpClient.h"

using namespace tuffles::testing;
using engine::HttpClient;
using engine::HttpResponse;

namespace {

class HttpClientTest : public MoreAppsTest {
  protected:
    // Sends one GET and steps frames until its completion has run.
    std::optional<HttpResponse> fetch(const std::string& url, const std::string& tag) {
        // Stays empty if stepping ends without a completion, so callers assert on it before they
        // read the response.
        std::optional<HttpResponse> got;
        HttpClient::getInstance().get(url, tag, [&](const HttpResponse& r) { got = r; });
        stepUntil([&] { return got.has_value(); });
        return got;
    }
};

TEST_F(HttpClientTest, DeliversStatusBodyAndTagOnTheMainThreadAtAFrame) {
    // The length is given because the text holds a zero byte; without it the string would end
    // after the first 4 of its 14 bytes.
    std::string bytes("\x89PNG\0\xff\x01 binary", 14);
    server.setPicture("a.png", Reply{200, bytes});
    const auto mainThread = std::this_thread::get_id();
    std::optional<HttpResponse> got;
    std::thread::id ranOn;
    HttpClient::getInstance().get(server.pictureUrl("a.png"), "tagA", [&](const HttpResponse& r) {
        ranOn = std::this_thread::get_id();
        got = r;
    });
    // Without frames nothing is delivered, even once the transfer is over and its completion waits.
    HttpClient::getInstance().waitForTransfers();
    EXPECT_FALSE(got.has_value());
    // A request counts as pending until its callback has run, not merely until its transfer is
    // over.
    EXPECT_EQ(HttpClient::getInstance().pendingCount(), 1u);
    ASSERT_TRUE(stepUntil([&] { return got.has_value(); }));
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_TRUE(got->succeed);
    EXPECT_EQ(got->responseCode, 200);
    EXPECT_EQ(got->tag, "tagA");
    EXPECT_EQ(got->url, server.pictureUrl("a.png"));
    EXPECT_EQ(std::string(got->data.begin(), got->data.end()), bytes);
    EXPECT_TRUE(got->errorBuffer.empty());
    EXPECT_EQ(HttpClient::getInstance().pendingCount(), 0u);

    auto request = h.events("http", "op", "request");
    auto done = h.events("http", "op", "done");
    // These are fatal because the lines below index the first event.
    ASSERT_EQ(request.size(), 1u);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(request[0]->str("url"), server.pictureUrl("a.png"));
    EXPECT_EQ(request[0]->str("tag"), "tagA");
    EXPECT_EQ(done[0]->str("tag"), "tagA");
    EXPECT_EQ(done[0]->num("status"), 200);
    EXPECT_EQ(done[0]->num("bytes"), double(bytes.size()));
}

TEST_F(HttpClientTest, FailuresCarryTheirReason) {
    ClosingServer closing;
    // The status line and headers arrive whole and only the body breaks off, so this case reports
    // 200 and still fails. Callers have to look at succeed, not at the code alone.
    server.setPicture("cut.png", Reply{200, std::string(4000, 'x'), Reply::Mode::CutShort});
    struct Case {
        std::string url;
        long status;
    } cases[] = {
        {server.pictureUrl("missing.png"), 404},
        {server.pictureUrl("cut.png"), 200},
        {closing.base() + "/x", 0},
        {"http://127.0.0.1:1/refused", 0},
    };
    for (const auto& c : cases) {
        auto got = fetch(c.url, "t");
        ASSERT_TRUE(got) << c.url;
        EXPECT_FALSE(got->succeed) << c.url;
        // 0 stands for no HTTP status at all, as when the connection is closed or refused before
        // an answer.
        EXPECT_EQ(got->responseCode, c.status) << c.url;
        EXPECT_FALSE(got->errorBuffer.empty()) << c.url;
    }
    // Shows that the closing server was really reached, which sets that case apart from the
    // refused connection.
    EXPECT_GE(closing.accepted(), 1);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreFetched) {
    // The file exists and can be read, so a failure below is down to the scheme and not to a
    // missing file.
    std::string local = writable.write("secret.txt", "local file");
    for (const std::string& url :
         {"file://" + local, std::string("ftp://127.0.0.1/x"), std::string("gopher://127.0.0.1/")}) {
        auto got = fetch(url, "t");
        ASSERT_TRUE(got) << url;
        EXPECT_FALSE(got->succeed) << url;
        EXPECT_TRUE(got->data.empty()) << url;
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToHttpAndHttps) {
    std::string local = writable.write("secret.txt", "local file");
    server.setPicture("a.png", Reply{200, "picture"});
    // The fourth field is where the redirect points.
    server.setPicture("moved.png", Reply{302, "", Reply::Mode::Whole, server.pictureUrl("a.png")});
    server.setPicture("to-file.png", Reply{302, "", Reply::Mode::Whole, "file://" + local});

    auto moved = fetch(server.pictureUrl("moved.png"), "t");
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->succeed);
    EXPECT_EQ(std::string(moved->data.begin(), moved->data.end()), "picture");

    auto toFile = fetch(server.pictureUrl("to-file.png"), "t");
    ASSERT_TRUE(toFile);
    EXPECT_FALSE(toFile->succeed);
    // The response may carry other bytes, so the test asks only that the file's text is not among
    // them.
    EXPECT_EQ(std::string(toFile->data.begin(), toFile->data.end()).find("local file"), std::string::npos);
}

}  // namespace
