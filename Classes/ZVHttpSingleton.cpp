#include "ZVHttpSingleton.h"

#include <dirent.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "CatalogueReader.h"
#include "JNItools.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Settings.h"

using namespace engine;

namespace {

constexpr const char* kCacheFolder = "imageCache/";
constexpr const char* kPictureSuffix = ".png";
// A picture is written under this suffix first and renamed into place once complete, so that a
// cut-off write never looks like a cached picture.
constexpr const char* kPartialSuffix = ".download";
constexpr const char* kCatalogueSetting = "catalogue-url";
constexpr const char* kCataloguePath = "/goods/goodsinfo?platform=2";
constexpr const char* kCatalogueTag = "List";
constexpr size_t kMinCachedNameLength = 10;
constexpr mode_t kCacheFolderMode = 0775;
// Pictures of one catalogue answer are fetched this many at a time, all within the budget: slow
// servers cost a run the budget at most, however many pictures the answer lists.
constexpr size_t kParallelDownloads = 4;
constexpr std::chrono::seconds kDownloadBudget{30};
// Far more than the board shows in a day; the rest of a longer list is left out.
constexpr size_t kMaxPictures = 64;
// The board shows its picture 200 points wide; five times that is already far more than it needs.
constexpr int kMaxIconSide = 1024;

ZVHttpSingleton* s_instance = nullptr;

// The cache name of a picture: the MD5 digest of its address in lower-case hex.
std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr))
        return {};
    std::string hex;
    // Two hex digits and the terminating zero.
    char byte[3];
    for (unsigned i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A cached or downloaded picture is kept only when it is a PNG that decodes: an error page or an
// empty body saved under a picture's name would otherwise be offered, and never fetched again.
// The board shows a picture at a fixed size, so one much larger is refused by its header, before
// anything is decoded: a few kilobytes of PNG can hold hundreds of megabytes of pixels.
bool isUsablePicture(const std::vector<uint8_t>& bytes, std::string& why) {
    static constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < sizeof kPngSignature ||
        !std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin())) {
        why = "not a PNG";
        return false;
    }
    std::optional<ImageSize> size = pngSize(bytes);
    if (!size) {
        why = "not a PNG";
        return false;
    }
    if (size->width > kMaxIconSide || size->height > kMaxIconSide) {
        why = "a picture of " + std::to_string(size->width) + "x" + std::to_string(size->height) +
              " is larger than the board shows (" + std::to_string(kMaxIconSide) + " a side at most)";
        return false;
    }
    return decodeImage(bytes, why).has_value();
}

}  // namespace

ZVHttpSingleton* ZVHttpSingleton::getInstance() {
    if (!s_instance) {
        s_instance = new ZVHttpSingleton();
        s_instance->retain();
        s_instance->startUp();
    }
    return s_instance;
}

void ZVHttpSingleton::purgeInstance() {
    if (!s_instance)
        return;
    // The pointer is emptied before the release, so a new getInstance builds a new service; a
    // request still under way holds its own reference and can finish on the old object.
    std::exchange(s_instance, nullptr)->release();
}

ZVHttpSingleton::ZVHttpSingleton()
    : writablePath(FileUtils::instance().writablePath()), cachePath(writablePath + kCacheFolder) {}

void ZVHttpSingleton::startUp() {
    struct stat info;
    if (stat(cachePath.c_str(), &info) != 0)
        mkdir(cachePath.c_str(), kCacheFolderMode);
    // The scan must come before the network branch: both the offline list and the matching against
    // the catalogue read cachedFiles.
    getTheFilesList();
    if (isNetworkOK()) {
        log("netwwork is ok!!!");
        downloadTheIcons();
    } else {
        iconNames = cachedFiles;
    }
}

void ZVHttpSingleton::getTheFilesList() {
    DIR* folder = opendir(cachePath.c_str());
    if (!folder)
        return;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name.size() <= kMinCachedNameLength)
            continue;
        if (endsWith(name, kPartialSuffix)) {
            std::remove((cachePath + name).c_str());
            continue;
        }
        // The service writes plain files only: a link could lead to a picture anywhere.
        struct stat entryInfo;
        if (lstat((cachePath + name).c_str(), &entryInfo) == 0 && S_ISLNK(entryInfo.st_mode)) {
            if (std::remove((cachePath + name).c_str()) == 0)
                log("cached picture %s removed: a link", name.c_str());
            else
                log("cached picture %s left out (a link) and could not be removed", name.c_str());
            continue;
        }
        std::string why;
        auto bytes = FileUtils::instance().readFile(cachePath + name);
        if (!bytes || !isUsablePicture(*bytes, why)) {
            const char* reason = bytes ? why.c_str() : "unreadable";
            if (std::remove((cachePath + name).c_str()) == 0)
                log("cached picture %s removed: %s", name.c_str(), reason);
            else
                log("cached picture %s left out (%s) and could not be removed", name.c_str(), reason);
            continue;
        }
        cachedFiles.push_back(name);
        log("%s", name.c_str());
    }
    closedir(folder);
}

std::string ZVHttpSingleton::getImageIconFullPath(const std::string& fileName) const {
    return writablePath + kCacheFolder + fileName;
}

bool ZVHttpSingleton::isFileExist(const std::string& fileName) const {
    // A link put in the cache folder is not followed.
    struct stat info;
    return lstat(getImageIconFullPath(fileName).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ZVHttpSingleton::isNetworkOK() const {
    return JNItools::callJavaStaticGetbool("isNetWork");
}

std::string ZVHttpSingleton::catalogueUrl() const {
    std::string server = Settings::instance().get(kCatalogueSetting);
    while (!server.empty() && server.back() == '/') server.pop_back();
    if (server.empty())
        return {};
    // A server set without a scheme is taken as plain http; trailing slashes were cut above
    // because the path begins with one.
    if (server.find("://") == std::string::npos)
        server = "http://" + server;
    return server + kCataloguePath;
}

void ZVHttpSingleton::downloadTheIcons() {
    if (busy)
        return;
    std::string url = catalogueUrl();
    if (url.empty()) {
        log("no product-catalogue server is set");
        return;
    }
    busy = true;
    // The callback holds a reference, so the service stays alive until the answer arrives even if
    // purgeInstance lets go of it meanwhile.
    RefPtr<ZVHttpSingleton> keepAlive(this);
    HttpClient::getInstance().get(url, kCatalogueTag, [keepAlive](const HttpResponse& response) {
        keepAlive->httpRequestCompleted(response);
    });
}

void ZVHttpSingleton::httpRequestCompleted(const HttpResponse& response) {
    if (!response.succeed) {
        log("error response: %s", response.errorBuffer.c_str());
        busy = false;
        return;
    }
    // An answer that cannot be used ends the attempt with the service still busy: no other
    // catalogue request is made in this run.
    auto addresses = readCatalogue(
        std::string_view(reinterpret_cast<const char*>(response.data.data()), response.data.size()));
    if (!addresses)
        return;
    downloadsEnd = std::chrono::steady_clock::now() + kDownloadBudget;
    std::unordered_set<std::string> listed;
    for (const std::string& address : *addresses) {
        // Each address once: a list may name the same picture any number of times.
        if (!listed.insert(address).second)
            continue;
        if (listed.size() > kMaxPictures) {
            log("the catalogue lists more than %zu pictures; the rest are left out", kMaxPictures);
            break;
        }
        std::string fileName = md5Hex(address) + kPictureSuffix;
        log("md5:%s", fileName.c_str());
        log("folder list size:%d", static_cast<int>(cachedFiles.size()));
        auto cached = std::find(cachedFiles.begin(), cachedFiles.end(), fileName);
        if (cached != cachedFiles.end()) {
            log("imagePath exist: %d %s ", static_cast<int>(cached - cachedFiles.begin()), fileName.c_str());
            iconNames.push_back(fileName);
            cachedFiles.erase(cached);
        } else {
            log("imagePath download:%s", address.c_str());
            downloadQueue.push_back(address);
        }
    }
    downloadTheIconsImage();
}

void ZVHttpSingleton::downloadTheIconsImage() {
    if (downloadQueue.empty() && downloadsInFlight == 0) {
        log("image download over!!!");
        busy = false;
        return;
    }
    if (!downloadQueue.empty() && std::chrono::steady_clock::now() >= downloadsEnd) {
        log("the time for downloading pictures is over: %zu left for a later run", downloadQueue.size());
        downloadQueue.clear();
    }
    while (!downloadQueue.empty() && downloadsInFlight < kParallelDownloads) {
        std::string address = downloadQueue.front();
        downloadQueue.erase(downloadQueue.begin());
        log("download image:%s", address.c_str());
        ++downloadsInFlight;
        RefPtr<ZVHttpSingleton> keepAlive(this);
        HttpClient::getInstance().get(
            address, md5Hex(address),
            [keepAlive](const HttpResponse& response) { keepAlive->httpRequestImageCompleted(response); },
            downloadsEnd);
    }
}

void ZVHttpSingleton::httpRequestImageCompleted(const HttpResponse& response) {
    --downloadsInFlight;
    if (!response.succeed) {
        log("error response: %s", response.errorBuffer.c_str());
    } else if (writePicture(response.tag, response.data)) {
        iconNames.push_back(response.tag + kPictureSuffix);
    }
    downloadTheIconsImage();
}

bool ZVHttpSingleton::writePicture(const std::string& tag, const std::vector<uint8_t>& bytes) const {
    std::string finalPath = cachePath + tag + kPictureSuffix;
    std::string why;
    if (!isUsablePicture(bytes, why)) {
        log("downloaded picture %s not kept: %s", finalPath.c_str(), why.c_str());
        return false;
    }
    std::string partialPath = finalPath + kPartialSuffix;
    FILE* file = std::fopen(partialPath.c_str(), "wb+");
    if (!file) {
        log("cannot write picture %s", finalPath.c_str());
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first in the expression so that the file is closed even after a short write,
    // and a failed flush on closing counts as a failed write.
    written = (std::fclose(file) == 0) && written;
    if (!written || std::rename(partialPath.c_str(), finalPath.c_str()) != 0) {
        std::remove(partialPath.c_str());
        log("cannot write picture %s", finalPath.c_str());
        return false;
    }
    return true;
}
