// Any bytes as a downloaded picture: refused with a log line or decoded
// into a texture of the declared size within the caps, never a crash.
#include "FuzzSupport.h"
#include "engine/render/DownloadedPicture.h"
#include "game/platform/RemoteConfigSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace RemoteConfigSettings;
    fuzz::quietLog();
    eng::RefPtr<eng::Texture> t =
        eng::DownloadedPicture::decode(data, size, "fuzz", {kMaxImageBytes, kMaxImageSide, kMaxImagePixelBytes});
    if (t && (t->getPixelsWide() > kMaxImageSide || t->getPixelsHigh() > kMaxImageSide ||
              t->getPixels().size() != size_t(t->getPixelsWide()) * t->getPixelsHigh() * 4))
        __builtin_trap();
    if (t) (void)t->alphaAt(t->getPixelsWide() - 1, t->getPixelsHigh() - 1);
    return 0;
}
