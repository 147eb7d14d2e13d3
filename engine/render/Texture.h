#pragma once
// A decoded RGBA image, premultiplied: each colour is already multiplied by
// its alpha, so linear filtering blends a transparent texel in as nothing
// rather than as black. Backends upload it lazily and keep their handle in
// `backendHandle` (released through the deleter they install).
//
// Memory: once a backend has uploaded the pixels it calls releasePixels();
// the RGBA copy goes and reloadPixels() decodes the image again from where
// it came from (its file through the search paths, or the encoded bytes it
// was made from) when the pixels are needed once more (a lost GPU context, a
// screenshot). Only the stencil of a clipping node asks for the alpha of
// released pixels, so the one-byte-per-pixel mask that answers it is decoded
// from the source on the first such question, not kept for every texture.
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
    // from an alpha mask while the pixels are released (decoded from the
    // source on the first call, then kept; 0 everywhere when the source no
    // longer decodes to this size).
    unsigned char alphaAt(int x, int yUp) const;
    const std::string& getName() const { return name_; }
    // Every pixel at full alpha (found when the pixels or the mask are first
    // decoded; false before): such an image hides what lies under it and
    // needs no blending.
    bool isOpaque() const { return opaque_; }

    // Drops the RGBA copy (no-op for a texture made from raw pixels, which
    // could not get them back).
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
    // Decodes into `rgba`, or with alphaOnly into one byte a pixel.
    static bool decode(const unsigned char* data, size_t len, const std::string& name, int& w, int& h,
                       std::vector<unsigned char>& out, bool alphaOnly = false);
    // createWithFile, released from the start: only the header is read.
    static RefPtr<Texture> createUndecodedWithFile(const std::string& name);
    // Decodes the source again, at this texture's size; false (with a log
    // line) when it is gone, does not decode or has another size now.
    bool decodeSource(std::vector<unsigned char>& out, bool alphaOnly) const;
    // Whether `count` alpha bytes, `stride` bytes apart, are all 255.
    static bool allOpaque(const unsigned char* alpha, size_t count, size_t stride);
    int w_ = 0, h_ = 0;
    std::vector<unsigned char> rgba_;
    // While rgba_ is released, once alphaAt asked; maskTried_ stops a source
    // that no longer decodes from being tried again for every pixel.
    mutable std::vector<unsigned char> alphaMask_;
    mutable bool maskTried_ = false;
    std::vector<unsigned char> encoded_; // source of createWithImageData
    std::string sourceFile_;             // source of createWithFile
    std::string name_;
    bool shortLived_ = false;
    mutable bool opaque_ = false; // set by alphaAt too
};

// Name → texture, loaded once through the file search paths. Names that
// find the same file ("res/a.png" and "a.png") share one texture.
class TextureCache {
  public:
    static TextureCache* getInstance();
    // Null (and one log line per name) when the file is missing or bad.
    Texture* addImage(const std::string& name);
    void add(const std::string& name, Texture* t);
    void removeAll();
    // Drops the images that nothing but the cache holds, as after a scene
    // went with its sprites (the splash's full-screen picture, say); a name
    // asked for again is loaded again.
    void removeUnused();
    // Names of the images held (not those that failed), in no set order.
    std::vector<std::string> names() const;
    // Calls fn(texture) for each image held, in no set order.
    template <class Fn> void forEach(Fn&& fn) const
    {
        for (const auto& item : items_)
            fn(item.second.get());
    }
    // Off (the default): images loaded from now on are not decoded, only
    // their size is read from the file's header; whoever draws one decodes
    // it (Renderer::prepareTexture does it ahead of the frame), so images a
    // program never shows cost no memory and no time. A file whose header
    // does not parse fails to load. On: decoded in full when loaded.
    void setKeepPixels(bool keep) { keepPixels_ = keep; }

  private:
    // Hashed: timelines look images up again every time a keyframe is entered.
    std::unordered_map<std::string, RefPtr<Texture>> items_;
    std::unordered_map<std::string, RefPtr<Texture>> byPath_; // full path → the texture loaded from it
    std::unordered_set<std::string> failed_;
    bool keepPixels_ = false;
};

} // namespace eng
