/*
 * Turns MP3 bytes held in memory into 16-bit stereo frames. Mp3Stream::open gives libmpg123 two
 * callbacks, readInput and seekInput, that walk the stream's own Input, and fixes the output
 * format before the first header is parsed. read() then pulls frames, and rewind() seeks back
 * through the same callbacks. decodeMp3 loops over such a stream, gathers its frames into one Pcm
 * and gives up past a length limit.
 */
#include "engine/audio/Mp3Decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mpg123.h>

namespace eng {

namespace {

// Returns 0 once the cursor reaches the end, which libmpg123 takes as end of file.
mpg123_ssize_t readInput(void* handle, void* buf, size_t n)
{
    auto* in = static_cast<Mp3Stream::Input*>(handle);
    size_t left = in->bytes.size() - in->at;
    n = std::min(n, left);
    if (n) std::memcpy(buf, in->bytes.data() + in->at, n);
    in->at += n;
    return static_cast<mpg123_ssize_t>(n);
}

// The cursor may land on the end but not past it, so readInput's subtraction cannot wrap. With 100
// bytes and the cursor at 90, -20 from SEEK_CUR gives 70, while +20 gives 110 and is refused with
// the cursor unmoved.
off_t seekInput(void* handle, off_t offset, int whence)
{
    auto* in = static_cast<Mp3Stream::Input*>(handle);
    long long base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<long long>(in->at)
                                          : static_cast<long long>(in->bytes.size());
    long long to = base + static_cast<long long>(offset);
    if (to < 0 || to > static_cast<long long>(in->bytes.size())) return -1;
    in->at = static_cast<size_t>(to);
    return static_cast<off_t>(to);
}

// libmpg123 before 1.27 wanted one global initialisation; later ones
// ignore it. A function-local static makes it once and thread-safe.
void initLibrary()
{
    static const bool done = [] {
        mpg123_init();
        return true;
    }();
    (void)done;
}

void setWhy(std::string* why, const std::string& text)
{
    if (why) *why = text;
}

} // namespace

std::unique_ptr<Mp3Stream> Mp3Stream::open(std::vector<unsigned char> bytes, std::string* why)
{
    initLibrary();
    if (bytes.empty()) {
        setWhy(why, "empty file");
        return nullptr;
    }
    std::unique_ptr<Mp3Stream> s(new Mp3Stream());
    s->input_.bytes = std::move(bytes);
    int err = MPG123_OK;
    s->handle_ = mpg123_new(nullptr, &err);
    if (!s->handle_) {
        setWhy(why, mpg123_plain_strerror(err));
        return nullptr;
    }
    mpg123_handle* h = s->handle_;
    // Quiet: the decoder must not print from the audio thread. Gapless:
    // the encoder's padding is dropped, so a loop has no silent seam.
    mpg123_param(h, MPG123_FLAGS, MPG123_FORCE_STEREO | MPG123_QUIET | MPG123_GAPLESS, 0);
    // One output format: 16-bit stereo at whatever rate the file has.
    mpg123_format_none(h);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(h, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The callbacks must be in place before the handle is opened. The decoder keeps the address of
    // input_, so the stream has to stay where it is: it lives on the heap and cannot be copied.
    if (mpg123_replace_reader_handle(h, readInput, seekInput, nullptr) != MPG123_OK ||
        mpg123_open_handle(h, &s->input_) != MPG123_OK) {
        setWhy(why, mpg123_strerror(h));
        return nullptr;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK) {
        setWhy(why, "no MPEG audio frames");
        return nullptr;
    }
    if (rate < kMinRate || rate > kMaxRate || channels != 2 || encoding != MPG123_ENC_SIGNED_16) {
        setWhy(why, "unsupported format");
        return nullptr;
    }
    s->rate_ = static_cast<int>(rate);
    return s;
}

Mp3Stream::~Mp3Stream()
{
    if (handle_) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

size_t Mp3Stream::read(int16_t* out, size_t maxFrames)
{
    size_t got = 0;
    // A new format inside the file (two streams joined) plays on at the
    // first one's rate.
    while (got < maxFrames) {
        size_t bytes = 0;
        // A frame is 4 bytes, two channels of 2. If 8000 bytes arrive, got grows by 2000 and the
        // next write starts 4000 samples into out.
        int r = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out + 2 * got), (maxFrames - got) * 4, &bytes);
        got += bytes / 4;
        if (r == MPG123_NEW_FORMAT) continue;
        if (r != MPG123_OK || bytes == 0) break;
    }
    return got;
}

bool Mp3Stream::rewind()
{
    return mpg123_seek(handle_, 0, SEEK_SET) >= 0;
}

bool decodeMp3(std::vector<unsigned char> bytes, double maxSeconds, Pcm& out, std::string* why)
{
    std::unique_ptr<Mp3Stream> s = Mp3Stream::open(std::move(bytes), why);
    if (!s) return false;
    const size_t cap = static_cast<size_t>(maxSeconds * s->rate());
    out.rate = s->rate();
    out.samples.clear();
    constexpr size_t kChunk = 4096;
    for (;;) {
        size_t have = out.frames();
        // Checked before each chunk, so exactly cap frames still pass and the buffer overshoots by
        // at most one chunk. 10 s at 44100 Hz gives a cap of 441000 frames.
        if (have > cap) {
            setWhy(why, "longer than " + std::to_string(static_cast<int>(maxSeconds)) + " s");
            out.samples.clear();
            return false;
        }
        out.samples.resize(2 * (have + kChunk));
        size_t got = s->read(out.samples.data() + 2 * have, kChunk);
        // Cuts the zero-filled tail that read() did not reach, so frames() counts decoded sound
        // only.
        out.samples.resize(2 * (have + got));
        if (got == 0) break;
    }
    if (out.frames() == 0) {
        setWhy(why, "no audio in it");
        return false;
    }
    out.samples.shrink_to_fit();
    return true;
}

} // namespace eng
