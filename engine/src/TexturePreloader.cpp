#include "engine/TexturePreloader.h"

#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

TexturePreloader& TexturePreloader::instance() {
    static TexturePreloader preloader;
    return preloader;
}

TexturePreloader::~TexturePreloader() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void TexturePreloader::startWorker() {
    if (!worker_.joinable())
        worker_ = std::thread([this] { work(); });
}

void TexturePreloader::preload(const std::vector<std::string>& fileNames) {
    const TextureCache& cache = TextureCache::instance();
    std::vector<Job> batch;
    for (const auto& name : fileNames) {
        std::string fullPath = FileUtils::instance().fullPathFor(name);
        if (fullPath.empty())
            continue;
        // A picture the cache has is held as it is: should the cache drop it as unused before the
        // scene asks for it (a game's cleanup as it leaves), it is neither decoded nor uploaded again.
        RefPtr<Texture2D> cached(cache.textureForKey(name));
        bool fromCache = cached != nullptr;
        batch.push_back(Job{name, std::move(fullPath), std::move(cached), fromCache, false, fromCache});
    }
    std::vector<RefPtr<Texture2D>> dropped;  // released outside the lock
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            // The picture in the worker's hands stays until it is done; then nobody will take it.
            if (it->first == inHand_) {
                ++it;
                continue;
            }
            dropped.push_back(std::move(it->second.texture));
            it = jobs_.erase(it);
        }
        for (auto& job : batch) {
            if (jobs_.contains(job.fileName))
                continue;
            if (!job.fromCache)
                queue_.push_back(job.fileName);
            jobs_.emplace(job.fileName, std::move(job));
        }
        if (!queue_.empty())
            startWorker();
    }
    wake_.notify_one();
}

RefPtr<Texture2D> TexturePreloader::take(const std::string& fileName, const std::string& fullPath) {
    std::unique_lock lock(mutex_);
    auto it = jobs_.find(fileName);
    if (it == jobs_.end())
        return nullptr;
    if (!it->second.done && inHand_ != fileName) {
        // Still queued: decoding it here is no slower than waiting for it.
        std::erase(queue_, fileName);
        jobs_.erase(it);
        return nullptr;
    }
    finished_.wait(lock, [&] {
        auto found = jobs_.find(fileName);
        return found == jobs_.end() || found->second.done;
    });
    it = jobs_.find(fileName);
    if (it == jobs_.end())
        return nullptr;
    RefPtr<Texture2D> texture = std::move(it->second.texture);
    bool samePicture = it->second.fullPath == fullPath;
    jobs_.erase(it);
    lock.unlock();
    return samePicture ? texture : nullptr;
}

void TexturePreloader::prepareOne(Renderer& renderer) {
    RefPtr<Texture2D> texture;
    {
        std::lock_guard lock(mutex_);
        for (auto& [name, job] : jobs_) {
            if (job.done && job.texture && !job.prepared) {
                job.prepared = true;
                texture = job.texture;
                break;
            }
        }
    }
    if (texture)
        renderer.prepareTexture(texture.get());
}

void TexturePreloader::clear() {
    std::vector<RefPtr<Texture2D>> dropped;
    std::unique_lock lock(mutex_);
    queue_.clear();
    finished_.wait(lock, [&] { return inHand_.empty(); });
    for (auto& [name, job] : jobs_) dropped.push_back(std::move(job.texture));
    jobs_.clear();
    lock.unlock();
    finished_.notify_all();
}

size_t TexturePreloader::readyCount() const {
    std::lock_guard lock(mutex_);
    size_t ready = 0;
    for (const auto& [name, job] : jobs_)
        if (job.done && job.texture && !job.fromCache)
            ++ready;
    return ready;
}

void TexturePreloader::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
        if (quit_)
            return;
        std::string fileName = std::move(queue_.front());
        queue_.pop_front();
        std::string fullPath = jobs_.at(fileName).fullPath;
        inHand_ = fileName;
        lock.unlock();

        RefPtr<Texture2D> texture;
        if (auto bytes = FileUtils::readPath(fullPath)) {
            std::string why;  // reported by the cache when the game asks for the picture
            if (auto image = decodeImage(*bytes, why))
                texture = Texture2D::createWithImage(std::move(*image), fileName);
        }

        lock.lock();
        inHand_.clear();
        if (auto it = jobs_.find(fileName); it != jobs_.end()) {
            it->second.texture = std::move(texture);
            it->second.done = true;
        }
        // A texture nobody waits for any more goes here, outside the lock.
        lock.unlock();
        texture = nullptr;
        finished_.notify_all();
        lock.lock();
    }
}

}  // namespace engine
