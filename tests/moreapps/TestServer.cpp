/*
 * Answers the tests' HTTP requests from canned replies, refuses to answer at all, and builds the
 * catalogue's JSON. The first server hands each GET to one handler on httplib's threads, while the
 * test changes replies and reads counts from its own thread, so a mutex guards these. The second
 * works on a bare socket with a polling thread that an atomic flag ends. Both know their port once
 * constructed, so addresses can be built at once.
 */
#include "TestServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tuffles::testing {

namespace {
constexpr const char* kCataloguePath = "/goods/goodsinfo";
constexpr int kPollMillis = 20;
}  // namespace

CatalogueServer::CatalogueServer() : server_(std::make_unique<httplib::Server>()) {
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Reply reply;
        {
            std::lock_guard lock(mutex_);
            // Counted before the answer is chosen or delayed, so refused, unknown and still
            // waiting requests count too.
            ++hits_[req.path];
            if (req.path == kCataloguePath) {
                reply = req.get_param_value("platform") == "2" ? catalogue_ : Reply{400, "platform?"};
            } else if (auto it = pictures_.find(req.path); it != pictures_.end()) {
                reply = it->second;
            } else {
                reply = Reply{404, "not here"};
            }
        }
        // The wait comes after the lock is released; otherwise a slow reply would hold up other
        // requests and the test's own calls.
        if (reply.delay.count() > 0)
            std::this_thread::sleep_for(reply.delay);
        res.status = reply.status;
        if (!reply.location.empty())
            res.set_header("Location", reply.location);
        if (reply.mode == Reply::Mode::Whole) {
            res.set_content(reply.body, "application/octet-stream");
            return;
        }
        // The provider runs after this handler has returned and its reply is gone, so the body is
        // kept alive by shared ownership.
        auto body = std::make_shared<std::string>(reply.body);
        // The full size is announced but half is written before false ends the transfer: of 10
        // bytes the client gets 5.
        res.set_content_provider(body->size(), "application/octet-stream",
                                 [body](size_t, size_t, httplib::DataSink& sink) {
                                     sink.write(body->data(), body->size() / 2);
                                     return false;
                                 });
    });
    // Binding before the thread starts makes the port known to base() as soon as the constructor
    // ends.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
}

CatalogueServer::~CatalogueServer() {
    // Stopping makes the listening call return; joining first would wait for ever.
    server_->stop();
    thread_.join();
}

std::string CatalogueServer::base() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string CatalogueServer::pictureUrl(const std::string& name) const {
    return base() + "/img/" + name;
}

void CatalogueServer::setCatalogue(Reply reply) {
    std::lock_guard lock(mutex_);
    catalogue_ = std::move(reply);
}

void CatalogueServer::setPicture(const std::string& name, Reply reply) {
    std::lock_guard lock(mutex_);
    pictures_["/img/" + name] = std::move(reply);
}

int CatalogueServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    // A path never asked for gives 0 and is not added to the map.
    return it == hits_.end() ? 0 : it->second;
}

int CatalogueServer::totalHits() const {
    std::lock_guard lock(mutex_);
    int total = 0;
    for (const auto& [path, count] : hits_) total += count;
    return total;
}

ClosingServer::ClosingServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 8) != 0)
        ADD_FAILURE() << "the closing server cannot listen on the loopback";
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
        while (!stopping_) {
            pollfd waiting{listener_, POLLIN, 0};
            // The timeout lets the loop look at the stop flag about every 20 ms; a plain accept
            // would block and hold up the destructor's join.
            if (poll(&waiting, 1, kPollMillis) <= 0)
                continue;
            int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0)
                continue;
            ++accepted_;
            close(connection);
        }
    });
}

ClosingServer::~ClosingServer() {
    stopping_ = true;
    thread_.join();
    // Closed only after the join, since the thread uses the descriptor until then.
    close(listener_);
}

std::string ClosingServer::base() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string catalogueJson(const std::vector<std::string>& imagePaths) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartObject();
    w.Key("code");
    w.String("0");
    w.Key("obj");
    w.StartObject();
    w.Key("7:新品上线");
    w.StartArray();
    // With no paths the array is still written, empty.
    for (const auto& path : imagePaths) {
        w.StartObject();
        w.Key("image_path");
        w.String(path.c_str());
        w.Key("name");
        w.String("product");
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    w.EndObject();
    return out.GetString();
}

}  // namespace tuffles::testing
