/*
 * Sets up the scripted OpenXR runtime for one test in a temporary folder of its own. The
 * constructor writes a loader manifest that points at the BASTION_XR_RUNTIME library, and it
 * writes the test's script beside it. environment() then gives a program every path it needs, and
 * the query methods read back the call log, the validation report and the API dump that the run
 * left in the folder. The validation report is checked only when the object is destroyed.
 */
#include "support/test_runtime.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/content/files.h"

namespace bastion::testing_support {

namespace {

constexpr const char* kValidationLayer = "XR_APILAYER_LUNARG_core_validation";
constexpr const char* kApiDumpLayer = "XR_APILAYER_LUNARG_api_dump";

}  // namespace

TestRuntime::TestRuntime(const nlohmann::json& script) : folder_("xr-runtime") {
    // The image folder is made before any run, so it exists when the runtime writes released eye
    // images into it.
    std::filesystem::create_directories(images());
    const nlohmann::json manifest = {{"file_format_version", "1.0.0"},
                                     {"runtime", {{"name", "Bastion test runtime"}, {"library_path", BASTION_XR_RUNTIME}}}};
    std::ofstream(folder_.path() / "manifest.json") << manifest.dump(2);
    std::ofstream(folder_.path() / "script.json") << script.dump(2);
}

TestRuntime::~TestRuntime() {
    const std::string messages = validationMessages();
    // Any text the validation layer wrote fails the owning test. ADD_FAILURE is used because a
    // destructor cannot abort the test the way an ASSERT would.
    if (!messages.empty()) ADD_FAILURE() << "OpenXR core validation reported:\n" << messages;
}

std::vector<std::string> TestRuntime::environment() const {
    return {"XR_RUNTIME_JSON=" + (folder_.path() / "manifest.json").string(),
            "BASTION_XR_SCRIPT=" + (folder_.path() / "script.json").string(),
            "BASTION_XR_LOG=" + (folder_.path() / "calls.jsonl").string(),
            "BASTION_XR_DUMP=" + images().string(),
            std::string("XR_ENABLE_API_LAYERS=") + kValidationLayer + ":" + kApiDumpLayer,
            "XR_CORE_VALIDATION_EXPORT_TYPE=text",
            "XR_CORE_VALIDATION_FILE_NAME=" + validationFile().string(),
            "XR_API_DUMP_EXPORT_TYPE=text",
            "XR_API_DUMP_FILE_NAME=" + apiDumpFile().string()};
}

void TestRuntime::applyEnvironment() const {
    for (const std::string& entry : environment()) {
        // Splits at the first '=', so a value that itself holds '=' stays whole; for example
        // "XR_ENABLE_API_LAYERS=A:B" sets XR_ENABLE_API_LAYERS to "A:B". The final argument 1
        // overwrites any value already set.
        const std::size_t equals = entry.find('=');
        ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
}

std::vector<nlohmann::json> TestRuntime::calls(std::string_view function) const {
    std::vector<nlohmann::json> found;
    // When logging was turned off (an empty BASTION_XR_LOG), the file is absent, the stream fails
    // and the result is empty.
    std::ifstream log(folder_.path() / "calls.jsonl");
    std::string line;
    while (std::getline(log, line)) {
        // Each line is one JSON object; a malformed line makes parse throw.
        nlohmann::json call = nlohmann::json::parse(line);
        // An empty function name matches every call.
        if (function.empty() || call["call"] == function) found.push_back(std::move(call));
    }
    return found;
}

std::string TestRuntime::validationMessages() const { return readFile(validationFile()); }

std::string TestRuntime::apiDump() const { return readFile(apiDumpFile()); }

std::string withoutLayerLines(const std::string& text) {
    std::istringstream in(text);
    std::string kept;
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 is a starts-with test.
        if (line.rfind("Core Validation output type: ", 0) == 0) continue;
        kept += line;
        // A newline is added back only when more input followed, so whether the text ended with a
        // newline is kept: "a\nb\n" stays as it is and "a\nb" gets no trailing newline.
        if (!in.eof()) kept += '\n';
    }
    return kept;
}

}  // namespace bastion::testing_support
