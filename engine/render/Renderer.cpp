/*
 * Tests a quad for full opacity; a single corner alpha of 254 already makes it fail.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Texture.h"

namespace eng {

bool Renderer::isOpaque(const Texture* texture, const Vertex quad[4])
{
    for (int i = 0; i < 4; ++i)
        if (quad[i].color.a != 255) return false;
    return !texture || texture->getPixelsWide() <= 0 || texture->isOpaque();
}

} // namespace eng
