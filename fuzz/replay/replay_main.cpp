// Stands in for libFuzzer's main where the compiler has no libFuzzer: runs
// the target once on every file of the folders and files it is given, and
// stops at the first input that fails. Options are libFuzzer's, so one
// command serves both builds: -dict= files are checked, -timeout= limits each
// input, the others mean nothing to a replay and are ignored.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "dictionary_check.h"
#include "failure_report.h"
#include "sanitizer_presence.h"

#ifdef BASTION_REPLAY_ASAN
#include <sanitizer/lsan_interface.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

// A custom mutator falls back to libFuzzer's own mutation; a replay mutates
// nothing, so this only has to link.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t*, std::size_t, std::size_t) {
    bastion::fuzz::replay::fail("LLVMFuzzerMutate called during a replay");
}

namespace {

namespace fs = std::filesystem;
using bastion::fuzz::replay::fail;

struct Options {
    std::vector<fs::path> inputs;
    unsigned timeoutSeconds = 1200;  // libFuzzer's default
};

Options readOptions(int argc, char** argv) {
    Options options;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument.starts_with("-dict=")) {
            const fs::path dictionary(argument.substr(6));
            if (const std::string fault = bastion::fuzz::replay::dictionaryFault(dictionary); !fault.empty()) {
                fail("dictionary " + dictionary.string() + " " + fault);
            }
        } else if (argument.starts_with("-timeout=")) {
            const std::string_view digits = argument.substr(9);
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), options.timeoutSeconds);
            if (error != std::errc{} || end != digits.data() + digits.size()) {
                fail("-timeout= takes whole seconds, not " + std::string(digits));
            }
        } else if (!argument.starts_with("-")) {
            options.inputs.emplace_back(argument);
        }
    }
    return options;
}

// Every regular file named or below a named folder, each folder's in name
// order so that a failure is met at the same input on every run.
std::vector<fs::path> inputFiles(const std::vector<fs::path>& named) {
    std::vector<fs::path> files;
    for (const fs::path& path : named) {
        std::error_code error;
        if (fs::is_regular_file(path, error)) {
            files.push_back(path);
            continue;
        }
        if (!fs::is_directory(path, error)) fail(path.string() + " is neither a file nor a folder");
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path, error)) {
            if (entry.is_regular_file()) found.push_back(entry.path());
        }
        if (error) fail("cannot list " + path.string() + ": " + error.message());
        if (found.empty()) fail("no inputs in " + path.string());
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

// Exactly the file's bytes on the heap, so that a read past the end is
// caught as it would be under libFuzzer.
std::unique_ptr<std::uint8_t[]> readInput(const fs::path& path, std::size_t& size) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) fail("cannot be read");
    const std::vector<char> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) fail("cannot be read");
    size = bytes.size();
    auto data = std::make_unique<std::uint8_t[]>(size);
    std::copy(bytes.begin(), bytes.end(), data.get());
    return data;
}

}  // namespace

int main(int argc, char** argv) {
    // First, as libFuzzer does: the hook may take arguments of its own away.
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    const Options options = readOptions(argc, argv);
    if (options.inputs.empty()) fail("give the seed folders or files to replay");
    const std::vector<fs::path> files = inputFiles(options.inputs);

    bastion::fuzz::replay::watchForFailures(options.timeoutSeconds);
    for (const fs::path& file : files) {
        bastion::fuzz::replay::replaying(file.string());
        std::size_t size = 0;
        const std::unique_ptr<std::uint8_t[]> data = readInput(file, size);
        const int result = LLVMFuzzerTestOneInput(data.get(), size);
        // libFuzzer reserves every value but 0 and -1 (keep out of the corpus).
        if (result != 0 && result != -1) fail("the target returned " + std::to_string(result));
#ifdef BASTION_REPLAY_ASAN
        if (__lsan_do_recoverable_leak_check() != 0) {
            fail("leaked memory (report above)", bastion::fuzz::replay::AtExit::skip);
        }
#endif
    }
    bastion::fuzz::replay::replaying({});
    std::printf("Replayed %zu inputs\n", files.size());
    return 0;
}
