// A fuzz target that fails on purpose, one way per input, for the tests of
// the replay driver: a driver that let any of these pass would make every
// seed replay of the test command worthless.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

bool initialized = false;
void* volatile kept = nullptr;

__attribute__((noinline)) void leak() {
    kept = std::malloc(96);
    kept = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initialized = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!initialized) std::abort();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input == "abort") std::abort();
    if (input == "overflow") return data[size + 4];
    if (input == "leak") leak();
    if (input == "throw") throw std::runtime_error("thrown by the probe");
    if (input == "return") return 1;
    if (input == "hang") {
        for (;;) ::pause();
    }
    return 0;
}
