// File and picture downloads from the server's static paths, with the disk cache: a download
// that names a version is kept in the data folder and read from there on later runs.
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "network/base_address.h"
#include "network/net.h"
#include "network/session.h"
#include "platform/platform.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384  // the decoder's own guard, behind the size check below
#include <stb/stb_image.h>

namespace net {
namespace {

constexpr int kDownloadReceiveMs = 30000;
// Cache files up to this size are read on the calling thread: handing a small file's read to a
// worker costs more (queue, wake-up, hand-back) than the read itself. Larger ones, which could
// stall a frame, are read on a worker.
constexpr std::streamoff kInlineCacheBytes = 256 << 10;
// Longest cache file name kept as it is; room is left for the temporary file's suffix within
// the usual 255-byte limit of a file name.
constexpr size_t kMaxCacheName = 200;

// Written by workers, which may outlive static destruction: never destroyed.
std::mutex& gErrorLock = *new std::mutex;  // guards only the last-error text
std::string& gLastError = *new std::string;

void setLastError(const std::string& text) {
    std::lock_guard<std::mutex> lock(gErrorLock);
    gLastError = text;
}

std::string sanitise(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                          (u >= '0' && u <= '9') || u == '-' || u == '.';
        if (!keep) c = '_';
    }
    return out;
}

uint64_t fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The whole file when it holds 1 to `limit` bytes.
bool readFile(const std::string& name, std::vector<uint8_t>& out,
              std::streamoff limit = static_cast<std::streamoff>(plat::kMaxResponseBody)) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > limit) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), size);
    if (!in) {
        out.clear();
        return false;
    }
    return true;
}

// The download itself; useCache false skips reading the cache (a cached copy proved bad).
bool download(const std::string& path, const std::string& version, std::vector<uint8_t>& out,
              bool useCache, bool* fromCache) {
    out.clear();
    if (fromCache) *fromCache = false;
    if (!version.empty() && useCache && readFile(cachePath(path, version), out)) {
        if (fromCache) *fromCache = true;
        return true;
    }
    std::string address = baseUrl() + path;
    if (!version.empty()) address += (path.find('?') == std::string::npos ? "?v=" : "&v=") + version;
    plat::Response r = plat::request("GET", address, {}, "", kDownloadReceiveMs);
    if (r.status == 200 && !r.body.empty()) {
        out = std::move(r.body);
        // A body cut short still serves this run, but a cached copy would be read instead of
        // the server on every later run until the version changes.
        if (!version.empty() && r.complete) writeCacheFile(cachePath(path, version), out);
        return true;
    }
    const std::string reason = r.status == 0     ? "no answer"
                               : r.status == 200 ? "empty"
                                                 : "HTTP " + std::to_string(r.status);
    setLastError(path + ": " + reason);
    return false;
}

// The largest picture decoded: the 64 MB limit covers only the compressed body, which can
// stand for gigabytes of pixels.
constexpr int kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = 64'000'000;

bool decodePng(const std::vector<uint8_t>& bytes, Pixels& out) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return false;
    int w = 0, h = 0, channels = 0;
    // The size is read from the header first, so an oversized picture is refused before any
    // pixel memory is asked for.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) {
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide ||
        int64_t{w} * int64_t{h} > kMaxPicturePixels) {
        std::fprintf(stderr, "net: a picture of %d x %d pixels was refused\n", w, h);
        return false;
    }
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h,
                                          &channels, 4);
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace

std::string cachePath(const std::string& path, const std::string& version) {
    std::string name = "cache-" + sanitise(path) + "-" + sanitise(version);
    if (name.size() > kMaxCacheName) {
        // Too long for the file system: keep a readable start and tell names apart by a hash.
        char hash[20];
        std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(fnv1a(name)));
        name = name.substr(0, kMaxCacheName - 17) + hash;
    }
    return plat::dataDir() + name;
}

void writeCacheFile(const std::string& cacheName, const std::vector<uint8_t>& bytes) {
    // A temporary name of its own per write, so two downloads of one file never write into each
    // other's half-written copy; the rename puts a whole file in place in one step.
    static std::atomic<uint64_t> counter{0};
    const std::string part = cacheName + "." + std::to_string(getpid()) + "-" +
                             std::to_string(counter.fetch_add(1)) + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::remove(part.c_str());
            return;
        }
    }
    if (std::rename(part.c_str(), cacheName.c_str()) != 0) std::remove(part.c_str());
}

bool fetchBlocking(const std::string& path, const std::string& version,
                   std::vector<uint8_t>& out) {
    return download(path, version, out, true, nullptr);
}

std::string lastError() {
    std::lock_guard<std::mutex> lock(gErrorLock);
    return gLastError;
}

void fetch(const std::string& path, const std::string& version, FetchCallback callback) {
    std::vector<uint8_t> cached;
    if (!version.empty() && readFile(cachePath(path, version), cached, kInlineCacheBytes)) {
        // Still answered from the pump, as every fetch is.
        postCompletion([callback = std::move(callback), bytes = std::move(cached)]() mutable {
            callback(true, bytes);
        });
        return;
    }
    enqueue([path, version, callback = std::move(callback)]() mutable {
        std::vector<uint8_t> bytes;
        const bool ok = fetchBlocking(path, version, bytes);
        postCompletion([callback = std::move(callback), ok, bytes = std::move(bytes)]() mutable {
            callback(ok, bytes);
        });
    });
}

void picture(const std::string& path, const std::string& version, PictureCallback callback) {
    enqueue([path, version, callback = std::move(callback)]() mutable {
        std::vector<uint8_t> bytes;
        Pixels pixels;
        bool fromCache = false;
        bool ok = download(path, version, bytes, true, &fromCache) && decodePng(bytes, pixels);
        if (!ok && fromCache) {
            // A damaged cache file would fail on every run until the version changes: drop it
            // and fetch the picture again.
            std::remove(cachePath(path, version).c_str());
            ok = download(path, version, bytes, false, nullptr) && decodePng(bytes, pixels);
        }
        if (!ok) pixels = Pixels{};
        postCompletion([callback = std::move(callback), ok, pixels = std::move(pixels)]() mutable {
            callback(ok, pixels);
        });
    });
}

}  // namespace net
