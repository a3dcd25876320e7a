#pragma once
// The more-apps pictures: fetches the product catalogue, downloads each product picture once into
// the cache folder under the writable folder, and offers the cached picture files in showing order.
// Process-wide, created on first use.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/HttpClient.h"
#include "engine/Ref.h"

class ZVHttpSingleton : public engine::Ref {
  public:
    static ZVHttpSingleton* getInstance();
    // Forgets the service so that the next getInstance starts afresh, as a new run of the app does.
    static void purgeInstance();

    std::vector<std::string> getIconsArray() const { return iconNames; }
    std::string getImageIconFullPath(const std::string& fileName) const;
    bool isFileExist(const std::string& fileName) const;
    void downloadTheIcons();
    bool isNetworkOK() const;
    bool isBusy() const { return busy; }

    // Index in the picture list of the next picture the board shows.
    int32_t iconIndex = 0;

  private:
    ZVHttpSingleton();
    void startUp();
    void getTheFilesList();
    void httpRequestCompleted(const engine::HttpResponse& response);
    void downloadTheIconsImage();
    void httpRequestImageCompleted(const engine::HttpResponse& response);
    bool writePicture(const std::string& tag, const std::vector<uint8_t>& bytes) const;
    std::string catalogueUrl() const;

    std::vector<std::string> iconNames;
    std::vector<std::string> cachedFiles;
    std::vector<std::string> downloadQueue;
    size_t downloadsInFlight = 0;
    // When the pictures of the current catalogue answer must be in: later ones wait for another run.
    std::chrono::steady_clock::time_point downloadsEnd;
    std::string writablePath;
    std::string cachePath;
    bool busy = false;
};
