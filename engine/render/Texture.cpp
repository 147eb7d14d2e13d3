#include "engine/render/Texture.h"

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace eng {

RefPtr<Texture> Texture::createWithImageData(const unsigned char* data, size_t len, const std::string& name)
{
    int w = 0, h = 0, comp = 0;
    if (!data || len == 0 || len > 0x7fffffff) {
        log("image: cannot decode '%s' (empty)", name.c_str());
        return nullptr;
    }
    unsigned char* px = stbi_load_from_memory(data, static_cast<int>(len), &w, &h, &comp, 4);
    if (!px) {
        log("image: cannot decode '%s' (%s)", name.c_str(), stbi_failure_reason());
        return nullptr;
    }
    std::vector<unsigned char> rgba(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return createWithPixels(w, h, std::move(rgba), name);
}

RefPtr<Texture> Texture::createWithPixels(int w, int h, std::vector<unsigned char> rgba, const std::string& name)
{
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4) return nullptr;
    RefPtr<Texture> t(new Texture());
    t->w_ = w;
    t->h_ = h;
    t->rgba_ = std::move(rgba);
    t->name_ = name;
    return t;
}

Texture::~Texture()
{
    if (backendHandle && backendDeleter) backendDeleter(backendHandle);
}

unsigned char Texture::alphaAt(int x, int yUp) const
{
    if (x < 0 || yUp < 0 || x >= w_ || yUp >= h_) return 0;
    size_t i = static_cast<size_t>(h_ - 1 - yUp) * w_ + x;
    if (rgba_.empty()) return alpha_.empty() ? 0 : alpha_[i];
    return rgba_[i * 4 + 3];
}

void Texture::releasePixels()
{
    if (rgba_.empty() || sourceFile_.empty()) return;
    alpha_.resize(static_cast<size_t>(w_) * h_);
    for (size_t i = 0; i < alpha_.size(); ++i)
        alpha_[i] = rgba_[i * 4 + 3];
    std::vector<unsigned char>().swap(rgba_);
}

bool Texture::reloadPixels()
{
    if (!rgba_.empty()) return true;
    bool ok = false;
    auto bytes = FileUtils::getInstance()->getDataFromFile(sourceFile_, &ok);
    RefPtr<Texture> again = ok ? createWithImageData(bytes.data(), bytes.size(), name_) : nullptr;
    // The file must still hold the image the backends and hit tests know.
    if (!again || again->w_ != w_ || again->h_ != h_) {
        log("image: cannot reload '%s'", sourceFile_.c_str());
        return false;
    }
    rgba_ = std::move(again->rgba_);
    std::vector<unsigned char>().swap(alpha_);
    return true;
}

TextureCache* TextureCache::getInstance()
{
    static TextureCache c;
    return &c;
}

Texture* TextureCache::addImage(const std::string& name)
{
    if (auto it = items_.find(name); it != items_.end()) return it->second.get();
    if (failed_.count(name)) return nullptr;
    bool ok = false;
    auto bytes = FileUtils::getInstance()->getDataFromFile(name, &ok);
    if (!ok) {
        log("image: file not found '%s'", name.c_str());
        failed_.insert(name);
        return nullptr;
    }
    RefPtr<Texture> t = Texture::createWithImageData(bytes.data(), bytes.size(), name);
    if (!t) {
        failed_.insert(name);
        return nullptr;
    }
    t->sourceFile_ = name;
    items_.emplace(name, t);
    return t.get();
}

void TextureCache::add(const std::string& name, Texture* t)
{
    if (t) items_[name] = t;
}

void TextureCache::removeAll()
{
    items_.clear();
    failed_.clear();
}

} // namespace eng
