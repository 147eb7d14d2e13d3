/*
 * Converts Java's UTF-16 text once, in the constructor, into a UTF-8 copy that needs no JNI
 * afterwards.
 */
#if __has_include(<jni.h>)
#include "game/platform/jni/JniString.h"

namespace {

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        // The lead byte marks the length and each following byte carries six bits: U+00E9 becomes
        // C3 A9.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool isHigh(jchar c)
{
    return c >= 0xD800 && c < 0xDC00;
}
bool isLow(jchar c)
{
    return c >= 0xDC00 && c < 0xE000;
}

} // namespace

JniString::JniString(JNIEnv* env, jstring s)
{
    if (!env || !s) return;
    jsize n = env->GetStringLength(s);
    const jchar* units = env->GetStringChars(s, nullptr);
    if (!units) return; // out of memory: the exception reaches the Java caller
    // Only a starting size, since one unit can need up to three bytes.
    text_.reserve(size_t(n));
    for (jsize i = 0; i < n; ++i) {
        jchar u = units[i];
        if (isHigh(u) && i + 1 < n && isLow(units[i + 1])) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            appendUtf8(text_, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            // Skips the low half, which the pair has used up.
            ++i;
        } else if (isHigh(u) || isLow(u)) {
            appendUtf8(text_, 0xFFFD);
        } else {
            appendUtf8(text_, u);
        }
    }
    // text_ holds its own bytes, so the units can go.
    env->ReleaseStringChars(s, units);
}
#endif
