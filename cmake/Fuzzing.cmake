# The fuzzing build: every object gets libFuzzer's coverage instrumentation,
# so a fuzz target sees the paths it reaches inside the libraries it links;
# the fuzz targets themselves link libFuzzer (fuzz/CMakeLists.txt).
include(CheckCXXSourceCompiles)

set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
check_cxx_source_compiles([=[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]=] BASTION_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)

if(NOT BASTION_HAVE_LIBFUZZER)
    message(FATAL_ERROR "BASTION_FUZZ needs a compiler with -fsanitize=fuzzer (clang, with libFuzzer: "
        "Debian's clang and libclang-rt-14-dev); the test build replays the seeds without it")
endif()

add_compile_options(-fsanitize=fuzzer-no-link)
