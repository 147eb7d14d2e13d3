/*
 * Fills the process-wide texture cache by file name; prepareSharedImages comes first, as
 * shareImage looks names up through the search path it adds.
 */
#include "tools/sim/SharedImages.h"

#include "engine/file/FileUtils.h"
#include "engine/render/Texture.h"

#include <filesystem>

void prepareSharedImages(const std::string& resDir)
{
    std::error_code ec;
    // Normalizing drops dot segments: /a/./b/../res is searched as /a/res.
    eng::FileUtils::getInstance()->addSearchPath(std::filesystem::absolute(resDir, ec).lexically_normal().string());
    eng::TextureCache::getInstance()->setKeepPixels(false);
}

std::vector<std::string> sharedImageNames()
{
    return eng::TextureCache::getInstance()->names();
}

void shareImage(const std::string& name)
{
    // Images a session made itself (not from a file) are not shared.
    if (eng::FileUtils::getInstance()->isFileExist(name)) eng::TextureCache::getInstance()->addImage(name);
}
