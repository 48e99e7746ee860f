#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_folder.h"

namespace bastion::testing_support {

// The test OpenXR runtime set up in a folder of its own: its manifest (for
// the system loader's XR_RUNTIME_JSON), the script that drives it, the log
// of the calls it received and the folder it writes released eye images to.
//
// Every run goes through Khronos' core validation layer, which writes what it
// finds to a file of the folder. Our runtime accepts misuse that a real one
// may not, so whatever the layer reported fails the test that owns the
// runtime, with the layer's messages, when the runtime goes. Runs also go
// through the API dump layer, which prints every call with its parameters
// to another file, naming structure types through the runtime's own
// xrStructureTypeToString.
class TestRuntime {
public:
    explicit TestRuntime(const nlohmann::json& script);
    ~TestRuntime();
    TestRuntime(const TestRuntime&) = delete;
    TestRuntime& operator=(const TestRuntime&) = delete;

    // "NAME=value" entries for a program run.
    std::vector<std::string> environment() const;
    // The same, set in this process (for a forked child).
    void applyEnvironment() const;

    // The logged calls, all or those of one function, in order.
    std::vector<nlohmann::json> calls(std::string_view function = {}) const;
    // Released eye images, "eye<0|1>-frame<n>.ppm".
    std::filesystem::path images() const { return folder_.path() / "images"; }

    // What the core validation layer reported: empty when it found nothing.
    std::string validationMessages() const;
    // What the API dump layer wrote.
    std::string apiDump() const;

private:
    std::filesystem::path validationFile() const { return folder_.path() / "core-validation.txt"; }
    std::filesystem::path apiDumpFile() const { return folder_.path() / "api-dump.txt"; }

    TempFolder folder_;
};

// `text` without the lines an OpenXR API layer writes about itself on
// standard error ("Core Validation output type: text" when an instance is
// made), so that a test compares the lines the game wrote.
std::string withoutLayerLines(const std::string& text);

}  // namespace bastion::testing_support
