#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <openxr/openxr.h>

#include "support/child_process.h"
#include "xr_harness.h"

namespace bastion {
namespace {

using nlohmann::json;
using testing_support::runInChild;
using testing_support::runXr;
using testing_support::TestRuntime;

// The API dump layer prints each structure type by the name our runtime
// gives it; a runtime without its naming functions crashed the layer at
// xrGetSystem.
TEST(XrValidation, ApiDumpLayerPrintsEveryCallWithTheRuntimesNames) {
    const TestRuntime runtime(json::object());
    const auto outcome = runXr(runtime, [](vant::XR& xr, SDL_Window*) {
        xr.beginFrame(false, false);
        xr.endFrame([](const XrView&, int, int, int) {}, false);
        return std::string();
    });
    ASSERT_EQ(outcome.error, "");
    const std::string dump = runtime.apiDump();
    for (const char* expected : {"xrGetSystem", "XR_TYPE_SYSTEM_GET_INFO", "xrEndFrame", "XR_TYPE_FRAME_END_INFO"}) {
        EXPECT_NE(dump.find(expected), std::string::npos) << expected;
    }
}

// A misuse our runtime accepts: xrGetSystem with the wrong structure type.
// The core validation layer reports it, and that report alone fails this
// test. It is run on purpose by the CTest entry xr_validation.planted, which
// passes only when this test fails with the layer's message.
TEST(XrValidationProbe, DISABLED_WrongStructureTypeFailsTheTest) {
    const TestRuntime runtime(json::object());
    const int code = runInChild([&] {
        runtime.applyEnvironment();
        XrInstanceCreateInfo create{};
        create.type = XR_TYPE_INSTANCE_CREATE_INFO;
        std::snprintf(create.applicationInfo.applicationName, sizeof create.applicationInfo.applicationName,
                      "validation probe");
        create.applicationInfo.apiVersion = XR_MAKE_VERSION(1, 0, 0);
        XrInstance instance = XR_NULL_HANDLE;
        if (xrCreateInstance(&create, &instance) != XR_SUCCESS) return 1;
        XrSystemGetInfo wrong{};
        wrong.type = XR_TYPE_INSTANCE_CREATE_INFO;
        wrong.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
        XrSystemId system = XR_NULL_SYSTEM_ID;
        // The layer refuses the call; our runtime would have taken it.
        xrGetSystem(instance, &wrong, &system);
        xrDestroyInstance(instance);
        return 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace bastion
