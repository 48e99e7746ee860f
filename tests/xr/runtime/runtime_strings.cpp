// The two core functions every runtime answers for its instance: the name of
// a result code and of a structure type. Layers call them unchecked (the API
// dump layer names every structure type it prints through them).

#include <cstdio>

#include <openxr/openxr_reflection.h>

#include "runtime_state.h"

namespace test_runtime {

namespace {

#define BASTION_NAME_CASE(name, value) \
    case name:                         \
        return #name;

const char* resultName(XrResult value) {
    switch (value) {
        XR_LIST_ENUM_XrResult(BASTION_NAME_CASE)
        default: return nullptr;
    }
}

const char* structureName(XrStructureType value) {
    switch (value) {
        XR_LIST_ENUM_XrStructureType(BASTION_NAME_CASE)
        default: return nullptr;
    }
}

#undef BASTION_NAME_CASE

XRAPI_ATTR XrResult XRAPI_CALL resultToString(XrInstance, XrResult value, char buffer[XR_MAX_RESULT_STRING_SIZE]) {
    if (const char* name = resultName(value)) {
        std::snprintf(buffer, XR_MAX_RESULT_STRING_SIZE, "%s", name);
    } else {
        // A code the header does not list gets the name real runtimes give it.
        std::snprintf(buffer, XR_MAX_RESULT_STRING_SIZE, "XR_UNKNOWN_%s_%d", value < 0 ? "FAILURE" : "SUCCESS",
                      static_cast<int>(value));
    }
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL structureTypeToString(XrInstance, XrStructureType value,
                                                     char buffer[XR_MAX_STRUCTURE_NAME_SIZE]) {
    if (const char* name = structureName(value)) {
        std::snprintf(buffer, XR_MAX_STRUCTURE_NAME_SIZE, "%s", name);
    } else {
        std::snprintf(buffer, XR_MAX_STRUCTURE_NAME_SIZE, "XR_UNKNOWN_STRUCTURE_TYPE_%d", static_cast<int>(value));
    }
    return XR_SUCCESS;
}

}  // namespace

PFN_xrVoidFunction stringFunction(const std::string& name) {
    if (name == "xrResultToString") return reinterpret_cast<PFN_xrVoidFunction>(resultToString);
    if (name == "xrStructureTypeToString") return reinterpret_cast<PFN_xrVoidFunction>(structureTypeToString);
    return nullptr;
}

}  // namespace test_runtime
