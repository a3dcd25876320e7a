#pragma once
// Loopback servers for the more-apps tests: a catalogue-and-pictures server on an ephemeral port of
// 127.0.0.1, and one that accepts connections and closes them without a word.
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace tuffles::testing {

struct Reply {
    enum class Mode {
        Whole,     // status and body as given
        CutShort,  // announces the whole body, sends half, then drops the connection
    };
    int status = 200;
    std::string body;
    Mode mode = Mode::Whole;
    // Sent as the Location header when not empty.
    std::string location = {};
    // How long the server takes before it answers.
    std::chrono::milliseconds delay = {};
};

class CatalogueServer {
  public:
    CatalogueServer();
    ~CatalogueServer();
    CatalogueServer(const CatalogueServer&) = delete;
    CatalogueServer& operator=(const CatalogueServer&) = delete;

    // "http://127.0.0.1:PORT"
    std::string base() const;
    // The address of a picture this server holds.
    std::string pictureUrl(const std::string& name) const;

    // The answer to "/goods/goodsinfo?platform=2".
    void setCatalogue(Reply reply);
    void setPicture(const std::string& name, Reply reply);
    // Requests seen for a path ("/goods/goodsinfo", "/img/a.png").
    int hits(const std::string& path) const;
    int totalHits() const;

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    Reply catalogue_;
    std::map<std::string, Reply> pictures_;
    std::map<std::string, int> hits_;
};

// Accepts each connection and closes it at once: a server that never answers.
class ClosingServer {
  public:
    ClosingServer();
    ~ClosingServer();
    std::string base() const;
    int accepted() const { return accepted_; }

  private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

// {"code":"0","obj":{"7:新品上线":[{"image_path": ...}, ...]}}
std::string catalogueJson(const std::vector<std::string>& imagePaths);

}  // namespace tuffles::testing
