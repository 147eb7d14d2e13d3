#pragma once
// A decoded RGBA image, premultiplied: each colour is already multiplied by
// its alpha, so linear filtering blends a transparent texel in as nothing
// rather than as black. Backends upload it lazily and keep their handle in
// `backendHandle` (released through the deleter they install).
//
// Memory: once a backend has uploaded the pixels it calls releasePixels();
// the RGBA copy goes, a one-byte-per-pixel alpha mask stays for hit tests,
// and reloadPixels() decodes the image again from where it came from (its
// file through the search paths, or the encoded bytes it was made from)
// when the pixels are needed once more (a lost GPU context, a screenshot).
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

class Texture : public Ref {
  public:
    // Decodes a bundled PNG resource from bytes; null and a log line naming
    // `nameForLog` when the bytes do not decode. The encoded bytes are kept
    // so that released pixels can be decoded again. Outside pictures go
    // through DownloadedPicture instead.
    static RefPtr<Texture> createWithImageData(const unsigned char* data, size_t len, const std::string& nameForLog);
    // Decodes the file `name` found through the file search paths; null and
    // a log line when it is missing or does not decode.
    static RefPtr<Texture> createWithFile(const std::string& name);
    // Raw pixels (premultiplied) have no source to decode again: such a
    // texture keeps them.
    static RefPtr<Texture> createWithPixels(int w, int h, std::vector<unsigned char> rgba, const std::string& name);
    ~Texture() override;

    int getPixelsWide() const { return w_; }
    int getPixelsHigh() const { return h_; }
    Size getContentSize() const { return Size(static_cast<float>(w_), static_cast<float>(h_)); }
    // Multiplies straight RGBA pixels by their alpha, in place.
    static void premultiply(std::vector<unsigned char>& rgba);
    // The RGBA copy (premultiplied), rows top first; empty while released.
    const std::vector<unsigned char>& getPixels() const { return rgba_; }
    // Alpha 0 … 255 of the pixel at (x, y), y up from the bottom row; answers
    // from the alpha mask while the pixels are released.
    unsigned char alphaAt(int x, int yUp) const;
    const std::string& getName() const { return name_; }
    // Every pixel at full alpha (found once, when the texture is made): such
    // an image hides what lies under it and needs no blending.
    bool isOpaque() const { return opaque_; }

    // Drops the RGBA copy and keeps only an alpha mask (no-op for a texture
    // made from raw pixels, which could not get them back).
    void releasePixels();
    bool hasPixels() const { return !rgba_.empty(); }
    // Pictures that come and go during a session (downloads) keep GPU
    // textures of their own: atlas space comes back only when a whole page
    // empties, so a page shared with them would only ever grow.
    void setShortLived(bool on) { shortLived_ = on; }
    bool isShortLived() const { return shortLived_; }
    // Decodes the RGBA copy again from the texture's source; true when the
    // pixels are there afterwards. False (with a log line) when the source
    // is gone, no longer decodes, or decodes to another size.
    bool reloadPixels();

    void* backendHandle = nullptr;
    std::function<void(void*)> backendDeleter;

  private:
    Texture() = default;
    friend class TextureCache;
    // Decodes into `rgba`, or with alphaOnly straight into one byte a pixel
    // (no full-size RGBA copy is ever made then).
    static bool decode(const unsigned char* data, size_t len, const std::string& name, int& w, int& h,
                       std::vector<unsigned char>& out, bool alphaOnly = false);
    // createWithFile, released from the start.
    static RefPtr<Texture> createReleasedWithFile(const std::string& name);
    // Whether `count` alpha bytes, `stride` bytes apart, are all 255.
    static bool allOpaque(const unsigned char* alpha, size_t count, size_t stride);
    int w_ = 0, h_ = 0;
    std::vector<unsigned char> rgba_;
    std::vector<unsigned char> alphaMask_; // only while rgba_ is released
    std::vector<unsigned char> encoded_;   // source of createWithImageData
    std::string sourceFile_;               // source of createWithFile
    std::string name_;
    bool shortLived_ = false;
    bool opaque_ = false;
};

// Name → texture, loaded once through the file search paths.
class TextureCache {
  public:
    static TextureCache* getInstance();
    // Null (and one log line per name) when the file is missing or bad.
    Texture* addImage(const std::string& name);
    void add(const std::string& name, Texture* t);
    void removeAll();
    // Names of the images held (not those that failed), in no set order.
    std::vector<std::string> names() const;
    // Calls fn(texture) for each image held, in no set order.
    template <class Fn> void forEach(Fn&& fn) const
    {
        for (const auto& item : items_)
            fn(item.second.get());
    }
    // Off: images loaded from now on keep only their alpha mask right away
    // (for programs that draw rarely, such as headless runs taking the odd
    // screenshot); whoever draws one decodes it again.
    void setKeepPixels(bool keep) { keepPixels_ = keep; }

  private:
    // Hashed: timelines look images up again every time a keyframe is entered.
    std::unordered_map<std::string, RefPtr<Texture>> items_;
    std::unordered_set<std::string> failed_;
    bool keepPixels_ = true;
};

} // namespace eng
