#pragma once
// GCC 12 at -O3 reports an overlapping memcpy inside `"literal" + std::string&&`
// (libstdc++'s insert at position 0) that cannot happen: its bug 105329. The
// two macros silence -Wrestrict around one such line, and only on GCC
// (clang has no such warning, and would warn about the unknown name).
#if defined(__GNUC__) && !defined(__clang__)
#define HOOKLY_RESTRICT_FALSE_POSITIVE_BEGIN                                                                           \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define HOOKLY_RESTRICT_FALSE_POSITIVE_END _Pragma("GCC diagnostic pop")
#else
#define HOOKLY_RESTRICT_FALSE_POSITIVE_BEGIN
#define HOOKLY_RESTRICT_FALSE_POSITIVE_END
#endif
