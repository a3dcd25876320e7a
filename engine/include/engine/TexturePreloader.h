#pragma once
// Pictures decoded ahead of need on a worker thread, so that the frame which builds a scene finds
// them decoded. Only the decoding moves: a picture is still looked up, reported and cached by the
// texture cache when the game asks for it, so nothing the game sees changes. One batch at a time: a
// new batch drops what the last one left untaken.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/Texture2D.h"

namespace engine {

class Renderer;

class TexturePreloader {
  public:
    static TexturePreloader& instance();
    ~TexturePreloader();

    // Starts decoding the pictures that are not in the texture cache yet, in this order, in place
    // of what an earlier batch left; those the cache has are held until taken or replaced, so that a
    // purge of unused textures meanwhile costs no decode. Names as the game asks for them; missing
    // files are left to the cache to report when asked for.
    void preload(const std::vector<std::string>& fileNames);
    // The picture decoded from the file found at fullPath, waiting for the worker when it is decoding
    // it now; null when it was not asked for, is still queued (taken off the queue: the caller decodes
    // it now) or could not be decoded (the caller decodes it again and reports why).
    RefPtr<Texture2D> take(const std::string& fileName, const std::string& fullPath);
    // Hands the renderer one decoded picture it has not been shown yet, so that the upload is spread
    // over the frames before the picture is drawn.
    void prepareOne(Renderer& renderer);
    // Drops every result and queued picture, once the worker has finished the one in hand.
    void clear();

    // Pictures decoded here and waiting to be taken (for tests and benches).
    size_t readyCount() const;

  private:
    TexturePreloader() = default;
    struct Job {
        std::string fileName;
        std::string fullPath;
        RefPtr<Texture2D> texture;  // null until decoded, and for a picture that does not decode
        bool done = false;
        bool prepared = false;
        bool fromCache = false;  // held as the cache had it, not decoded here
    };
    void startWorker();
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;      // the worker: a job queued or quitting
    std::condition_variable finished_;  // takers: a job done
    std::deque<std::string> queue_;     // file names, in order
    std::unordered_map<std::string, Job> jobs_;
    std::string inHand_;  // the file the worker decodes now, empty when idle
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace engine
