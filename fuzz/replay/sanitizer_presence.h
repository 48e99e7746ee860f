#pragma once

// BASTION_REPLAY_ASAN is defined when AddressSanitizer (and with it the leak
// checker) is built in, under either compiler.
#if defined(__SANITIZE_ADDRESS__)
#define BASTION_REPLAY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BASTION_REPLAY_ASAN 1
#endif
#endif
