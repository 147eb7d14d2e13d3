#pragma once
// A Java string the host passed in, converted to NUL-terminated UTF-8 (a
// null reference becomes the empty text; unpaired surrogates become U+FFFD).
// JNI's own "UTF" form is not used: it encodes NUL and characters outside
// the basic plane differently from UTF-8.
#include <jni.h>
#include <string>

class JniString {
  public:
    JniString(JNIEnv* env, jstring s);
    const char* c_str() const { return text_.c_str(); }
    const std::string& str() const { return text_; }

  private:
    std::string text_;
};
