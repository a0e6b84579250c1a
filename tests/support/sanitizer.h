#pragma once

// Whether this build runs under the address checker, which GCC and clang tell differently.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSanitized = true;
#elif defined(__has_feature)
inline constexpr bool addressSanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool addressSanitized = false;
#endif
