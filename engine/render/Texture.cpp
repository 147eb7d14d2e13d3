/*
 * Decodes PNG bytes into premultiplied RGBA pixels and caches textures by name and by path. A
 * texture is either decoded in full at once or made from the header alone, its pixels left to
 * reloadPixels(). One that remembers its encoded bytes or its file can release its pixels and get
 * them back through decodeSource(), which insists on the recorded size; alphaAt() takes the same
 * route for an alpha-only mask. The cache's two maps both hold references, and removeUnused() has
 * to count them together.
 */
#include "engine/render/Texture.h"

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"

#include <cstdint>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace eng {

bool Texture::decode(const unsigned char* data, size_t len, const std::string& name, int& w, int& h,
                     std::vector<unsigned char>& out, bool alphaOnly)
{
    int comp = 0;
    // The decoder takes the length as an int, so anything above 0x7fffffff must be stopped before
    // the cast.
    if (!data || len == 0 || len > 0x7fffffff) {
        log("image: cannot decode '%s' (empty)", name.c_str());
        return false;
    }
    // Asking for 4 channels gives RGBA whatever the file holds, which the fixed offsets below rely
    // on; comp receives the file's own channel count.
    unsigned char* px = stbi_load_from_memory(data, static_cast<int>(len), &w, &h, &comp, 4);
    if (!px) {
        log("image: cannot decode '%s' (%s)", name.c_str(), stbi_failure_reason());
        return false;
    }
    const size_t pixels = static_cast<size_t>(w) * h;
    // Alpha is not changed by premultiplying, so the mask can be copied straight from the decoded
    // pixels.
    if (alphaOnly) {
        out.resize(pixels);
        for (size_t i = 0; i < pixels; ++i)
            out[i] = px[i * 4 + 3];
    } else {
        out.assign(px, px + pixels * 4);
        premultiply(out);
    }
    stbi_image_free(px);
    return true;
}

void Texture::premultiply(std::vector<unsigned char>& rgba)
{
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 255) continue;
        // Adding 127 rounds to nearest: colour 200 at alpha 127 gives (25400 + 127) / 255 = 100,
        // where plain division gives 99. A second pass over the same pixels would darken them
        // again.
        for (size_t c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<unsigned char>((rgba[i + c] * a + 127) / 255);
    }
}

RefPtr<Texture> Texture::createWithImageData(const unsigned char* data, size_t len, const std::string& name)
{
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    if (!decode(data, len, name, w, h, rgba)) return nullptr;
    RefPtr<Texture> t = createWithPixels(w, h, std::move(rgba), name);
    // This copy is what lets releasePixels() drop the RGBA data later; the caller's buffer is not
    // needed after the call.
    if (t) t->encoded_.assign(data, data + len);
    return t;
}

RefPtr<Texture> Texture::createWithFile(const std::string& name)
{
    // In place where the archive stores images uncompressed.
    FileData bytes = FileUtils::getInstance()->getFileData(name);
    if (!bytes.ok) {
        log("image: file not found '%s'", name.c_str());
        return nullptr;
    }
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    if (!decode(bytes.data, bytes.size, name, w, h, rgba)) return nullptr;
    RefPtr<Texture> t = createWithPixels(w, h, std::move(rgba), name);
    if (t) t->sourceFile_ = name;
    return t;
}

RefPtr<Texture> Texture::createUndecodedWithFile(const std::string& name)
{
    // In place where the archive stores images uncompressed.
    FileData bytes = FileUtils::getInstance()->getFileData(name);
    if (!bytes.ok) {
        log("image: file not found '%s'", name.c_str());
        return nullptr;
    }
    // The decoder bounds the header's size (each side, and w × h × channels
    // under 2^30); the decode on first draw checks its own sizes again, and
    // decodeSource refuses pixels of another size than the header said.
    RefPtr<Texture> t(new Texture());
    int comp = 0;
    if (!bytes.data || bytes.size == 0 || bytes.size > 0x7fffffff ||
        !stbi_info_from_memory(bytes.data, static_cast<int>(bytes.size), &t->w_, &t->h_, &comp) || t->w_ <= 0 ||
        t->h_ <= 0) {
        log("image: cannot decode '%s' (%s)", name.c_str(), bytes.size ? stbi_failure_reason() : "empty");
        return nullptr;
    }
    // From here the texture counts as released: it has a size and a source but no pixels, and
    // opaque_ stays false until something is decoded.
    t->sourceFile_ = name;
    t->name_ = name;
    return t;
}

RefPtr<Texture> Texture::createWithPixels(int w, int h, std::vector<unsigned char> rgba, const std::string& name)
{
    // In 64 bits: w × h × 4 wraps a 32-bit size_t (32-bit arm) from 2^32 on.
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4) return nullptr;
    RefPtr<Texture> t(new Texture());
    t->w_ = w;
    t->h_ = h;
    t->rgba_ = std::move(rgba);
    t->name_ = name;
    // Alpha is byte 3 of each 4-byte pixel, hence the offset and the stride.
    t->opaque_ = allOpaque(t->rgba_.data() + 3, t->rgba_.size() / 4, 4);
    return t;
}

bool Texture::allOpaque(const unsigned char* alpha, size_t count, size_t stride)
{
    // ANDing keeps 255 only if every byte is 255: a single 254 clears the lowest bit for good.
    unsigned all = 255;
    for (size_t i = 0; i < count; ++i)
        all &= alpha[i * stride];
    return count > 0 && all == 255;
}

Texture::~Texture()
{
    // A backend that frees its handle earlier must null backendHandle, or the deleter runs on it
    // again here.
    if (backendHandle && backendDeleter) backendDeleter(backendHandle);
}

unsigned char Texture::alphaAt(int x, int yUp) const
{
    if (x < 0 || yUp < 0 || x >= w_ || yUp >= h_) return 0;
    // Rows are stored top first, so y is flipped: in an image 10 high, yUp 0 reads row 9.
    size_t at = static_cast<size_t>(h_ - 1 - yUp) * w_ + x;
    if (!rgba_.empty()) return rgba_[at * 4 + 3];
    if (!maskTried_) {
        // Set before the attempt, so a failing source is decoded and logged once, not for every
        // pixel asked.
        maskTried_ = true;
        if (decodeSource(alphaMask_, true))
            opaque_ = allOpaque(alphaMask_.data(), alphaMask_.size(), 1);
        else
            std::vector<unsigned char>().swap(alphaMask_);
    }
    // After a failed decode the mask is empty, and this bounds check turns that into alpha 0.
    return at < alphaMask_.size() ? alphaMask_[at] : 0;
}

void Texture::releasePixels()
{
    if (rgba_.empty() || (encoded_.empty() && sourceFile_.empty())) return;
    // swap, not clear(): clear keeps the capacity.
    std::vector<unsigned char>().swap(rgba_);
}

// Kept bytes take precedence over the file. On false, `out` may still hold pixels of another size,
// so callers must discard it.
bool Texture::decodeSource(std::vector<unsigned char>& out, bool alphaOnly) const
{
    int w = 0, h = 0;
    bool ok = false;
    if (!encoded_.empty()) {
        ok = decode(encoded_.data(), encoded_.size(), name_, w, h, out, alphaOnly);
    } else if (!sourceFile_.empty()) {
        FileData bytes = FileUtils::getInstance()->getFileData(sourceFile_);
        if (!bytes.ok) log("image: file not found '%s'", sourceFile_.c_str());
        ok = bytes.ok && decode(bytes.data, bytes.size, name_, w, h, out, alphaOnly);
    }
    if (!ok) return false;
    if (w != w_ || h != h_) {
        log("image: '%s' decodes to %dx%d now, not %dx%d", name_.c_str(), w, h, w_, h_);
        return false;
    }
    return true;
}

bool Texture::reloadPixels()
{
    if (!rgba_.empty()) return true;
    // Decoding into a local leaves rgba_ empty on failure, so hasPixels() stays truthful.
    std::vector<unsigned char> rgba;
    if (!decodeSource(rgba, false)) return false;
    rgba_ = std::move(rgba);
    opaque_ = allOpaque(rgba_.data() + 3, rgba_.size() / 4, 4);
    // The pixels answer alphaAt now.
    std::vector<unsigned char>().swap(alphaMask_);
    // Lets alphaAt() build a new mask if the pixels are released again.
    maskTried_ = false;
    return true;
}

TextureCache* TextureCache::getInstance()
{
    static TextureCache c;
    return &c;
}

// The name is tried first, which spares repeat lookups the path search. The returned pointer is
// borrowed: it lasts while the cache or another holder keeps a reference.
Texture* TextureCache::addImage(const std::string& name)
{
    if (auto it = items_.find(name); it != items_.end()) return it->second.get();
    if (failed_.count(name)) return nullptr;
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (auto it = byPath_.find(path); !path.empty() && it != byPath_.end()) {
        // A second spelling of a known path becomes another name for the same texture, with no new
        // load.
        items_.emplace(name, it->second);
        return it->second.get();
    }
    RefPtr<Texture> t = keepPixels_ ? Texture::createWithFile(name) : Texture::createUndecodedWithFile(name);
    if (!t) {
        // A failed name is not tried again until removeAll(), though add() can still supply a
        // texture for it, as items_ is searched first.
        failed_.insert(name);
        return nullptr;
    }
    items_.emplace(name, t);
    if (!path.empty()) byPath_.emplace(path, t);
    return t.get();
}

void TextureCache::add(const std::string& name, Texture* t)
{
    if (!t) return;
    // A name given another texture no longer stands for its file.
    if (auto it = items_.find(name); it != items_.end())
        for (auto p = byPath_.begin(); p != byPath_.end();)
            p = p->second.get() == it->second.get() ? byPath_.erase(p) : std::next(p);
    items_[name] = t;
}

std::vector<std::string> TextureCache::names() const
{
    std::vector<std::string> out;
    out.reserve(items_.size());
    for (const auto& item : items_)
        out.push_back(item.first);
    return out;
}

void TextureCache::removeUnused()
{
    // A texture under two names and one path has three cache holds: a reference count of 3 means
    // unused, 4 means someone else still has it.
    std::unordered_map<const Texture*, int> cacheHolds;
    for (const auto& item : items_)
        ++cacheHolds[item.second.get()];
    for (const auto& item : byPath_)
        ++cacheHolds[item.second.get()];
    // Decided before anything goes: each erase below lowers a count.
    std::unordered_set<const Texture*> unused;
    for (const auto& [texture, holds] : cacheHolds)
        if (texture->getReferenceCount() == holds) unused.insert(texture);
    for (auto it = byPath_.begin(); it != byPath_.end();)
        it = unused.count(it->second.get()) ? byPath_.erase(it) : std::next(it);
    for (auto it = items_.begin(); it != items_.end();)
        it = unused.count(it->second.get()) ? items_.erase(it) : std::next(it);
}

// Textures referenced elsewhere live on, but a later addImage() of the same name loads a separate
// one.
void TextureCache::removeAll()
{
    byPath_.clear();
    items_.clear();
    failed_.clear();
}

} // namespace eng
