#pragma once
// A decoded RGBA image. Backends upload it lazily and keep their handle in
// `backendHandle` (released through the deleter they install).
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
    // Decodes PNG (or any format the decoder knows) from bytes; null and a
    // log line naming `nameForLog` when the bytes do not decode.
    static RefPtr<Texture> createWithImageData(const unsigned char* data, size_t len, const std::string& nameForLog);
    static RefPtr<Texture> createWithPixels(int w, int h, std::vector<unsigned char> rgba, const std::string& name);
    ~Texture() override;

    int getPixelsWide() const { return w_; }
    int getPixelsHigh() const { return h_; }
    Size getContentSize() const { return Size(static_cast<float>(w_), static_cast<float>(h_)); }
    // Empty after releasePixels() until reloadPixels().
    const std::vector<unsigned char>& getPixels() const { return rgba_; }
    // Alpha 0 … 255 of the pixel at (x, y), y up from the bottom row; still
    // answers after releasePixels() (hit tests need it).
    unsigned char alphaAt(int x, int yUp) const;
    const std::string& getName() const { return name_; }

    // Drops the RGBA copy once a backend holds the image, keeping one alpha
    // byte per pixel. A texture with no source to decode again from keeps
    // its pixels (nothing could bring them back).
    void releasePixels();
    bool hasPixels() const { return !rgba_.empty(); }
    // Decodes the image again from its source file; false (and one log
    // line) when the file is gone or no longer decodes.
    bool reloadPixels();

    void* backendHandle = nullptr;
    std::function<void(void*)> backendDeleter;

  private:
    Texture() = default;
    friend class TextureCache;
    int w_ = 0, h_ = 0;
    std::vector<unsigned char> rgba_;
    std::vector<unsigned char> alpha_; // kept while rgba_ is released
    std::string name_;
    std::string sourceFile_; // set when loaded through the cache
};

// Name → texture, loaded once through the file search paths.
class TextureCache {
  public:
    static TextureCache* getInstance();
    // Null (and one log line per name) when the file is missing or bad.
    Texture* addImage(const std::string& name);
    void add(const std::string& name, Texture* t);
    void removeAll();

  private:
    // Hashed: timelines look images up again every time a keyframe is entered.
    std::unordered_map<std::string, RefPtr<Texture>> items_;
    std::unordered_set<std::string> failed_;
};

} // namespace eng
