// Whether this build runs under AddressSanitizer: pools and caches then hand every block to malloc
// so that the sanitizer watches each one.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TOOL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOOL_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TOOL_ADDRESS_SANITIZER
#define TOOL_ADDRESS_SANITIZER 0
#endif
