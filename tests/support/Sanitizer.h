// QUARLEN_HAS_SANITIZER is defined when the test is built under AddressSanitizer (gcc or clang).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QUARLEN_HAS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARLEN_HAS_SANITIZER 1
#endif
#endif
