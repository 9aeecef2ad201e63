#pragma once

namespace tavrel {

// True in a build with AddressSanitizer, which reserves far more address
// space than a plain build and makes huge loads merely slow: tests that limit
// the address space or measure memory skip there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
inline constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool kSanitized = false;
#endif

} // namespace tavrel
