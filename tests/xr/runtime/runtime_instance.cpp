// A small OpenXR runtime for tests, loaded by the system's OpenXR loader
// through a manifest named by XR_RUNTIME_JSON. BASTION_XR_SCRIPT names its
// JSON script, BASTION_XR_LOG the file it appends one JSON line per call to
// (none when empty).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "runtime_state.h"

namespace test_runtime {

using nlohmann::json;

namespace {

// Replaces the script with the JSON file named by BASTION_XR_SCRIPT, or with an empty object when
// the variable is unset, so every lookup below then falls back to its default. A file that exists
// but is not valid JSON makes json::parse throw.
void loadScript(State& made) {
    made.script = json::object();
    if (const char* path = std::getenv("BASTION_XR_SCRIPT")) {
        std::ifstream in(path);
        made.script = json::parse(in);
    }
}

}  // namespace

// Destroyed when the loader unloads the library.
State& state() {
    // A function-local static is built on the first call, so the script is first read when some
    // function first asks for state.
    static State instance = [] {
        State made;
        loadScript(made);
        return made;
    }();
    return instance;
}

// xrCreateInstance calls this, so an instance created later in the same process starts from a
// default State and a freshly read script.
void resetState() {
    state() = State{};
    loadScript(state());
}

void log(json entry) {
    const char* path = std::getenv("BASTION_XR_LOG");
    // An unset or empty BASTION_XR_LOG turns logging off; the controller test empties it to make
    // frames faster.
    if (path == nullptr || *path == '\0') return;
    // The file is opened to append and closed after each entry, so every line is on disk in call
    // order as soon as the call returns.
    if (std::FILE* file = std::fopen(path, "a")) {
        const std::string line = entry.dump() + "\n";
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

// Returns the script entry for the current frame, or an empty object when the script has no
// non-empty "frames" array.
const json& currentFrame() {
    static const json none = json::object();
    const json& script = state().script;
    const auto frames = script.find("frames");
    if (frames == script.end() || !frames->is_array() || frames->empty()) return none;
    // An entry stands for "repeat" frames in a row (one when not given).
    long remaining = state().waitedFrames == 0 ? 0 : state().waitedFrames - 1;
    for (const json& frame : *frames) {
        remaining -= frame.value("repeat", 1L);
        if (remaining < 0) return frame;
    }
    // Past the end of the script, the last entry holds for every later frame.
    return frames->back();
}

// Each call returns the next value of a shared counter, so each created object gets an id distinct
// from the ones before it.
std::uint64_t newHandle() { return ++state().nextHandle; }

std::string pathName(XrPath path) {
    const auto& paths = state().paths;
    // Paths are 1-based indexes into paths, as stringToPath hands them out. XR_NULL_PATH (0) and
    // any value past the last index give an empty name.
    return path == XR_NULL_PATH || path > paths.size() ? std::string() : paths[path - 1];
}

// Maps a subaction path to a hand index: 0 for left, 1 for right, and -1 for anything else,
// including the null path.
int handOf(XrPath subactionPath) {
    const std::string name = pathName(subactionPath);
    if (name == "/user/hand/left") return 0;
    if (name == "/user/hand/right") return 1;
    return -1;
}

namespace {

// Every created instance and session gets the same constant handle, which lets pollEvent stamp
// each event with the session handle without looking it up.
constexpr std::uint64_t kInstance = 1;
constexpr std::uint64_t kSession = 2;
constexpr XrSystemId kSystem = 7;

// These names appear in the call log and are the ones a script uses in "begin_state" and
// "timeline".
std::string stateName(XrSessionState value) {
    switch (value) {
    case XR_SESSION_STATE_IDLE: return "idle";
    case XR_SESSION_STATE_READY: return "ready";
    case XR_SESSION_STATE_SYNCHRONIZED: return "synchronized";
    case XR_SESSION_STATE_VISIBLE: return "visible";
    case XR_SESSION_STATE_FOCUSED: return "focused";
    case XR_SESSION_STATE_STOPPING: return "stopping";
    case XR_SESSION_STATE_LOSS_PENDING: return "loss_pending";
    case XR_SESSION_STATE_EXITING: return "exiting";
    default: return "unknown";
    }
}

XrSessionState stateNamed(const std::string& name) {
    // Walks the OpenXR enum from IDLE (1) to EXITING (8), whose values are consecutive. An unknown
    // name gives XR_SESSION_STATE_UNKNOWN.
    for (int value = XR_SESSION_STATE_IDLE; value <= XR_SESSION_STATE_EXITING; ++value) {
        if (stateName(static_cast<XrSessionState>(value)) == name) return static_cast<XrSessionState>(value);
    }
    return XR_SESSION_STATE_UNKNOWN;
}

// Follows the OpenXR two-call idiom: a call with capacity 0 only reports the count, and a later
// call copies once the buffer is large enough. For example, two views with a capacity of 1 give a
// count of 2 and XR_ERROR_SIZE_INSUFFICIENT, with nothing copied.
template <typename T>
XrResult fillArray(const std::vector<T>& values, std::uint32_t capacity, std::uint32_t* count, T* out) {
    *count = static_cast<std::uint32_t>(values.size());
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < values.size()) return XR_ERROR_SIZE_INSUFFICIENT;
    for (std::size_t i = 0; i < values.size(); ++i) out[i] = values[i];
    return XR_SUCCESS;
}

std::vector<std::string> extensions() {
    // The offered extensions default to XR_KHR_opengl_enable alone; a script can replace the list,
    // for example to leave it out.
    return state().script.value("extensions", std::vector<std::string>{"XR_KHR_opengl_enable"});
}

// Uses the same two-call idiom as fillArray, but copies names into fixed-size char arrays, where
// snprintf truncates any longer name. The layer-name argument is ignored.
XRAPI_ATTR XrResult XRAPI_CALL enumerateExtensions(const char*, std::uint32_t capacity, std::uint32_t* count,
                                                   XrExtensionProperties* out) {
    const std::vector<std::string> names = extensions();
    *count = static_cast<std::uint32_t>(names.size());
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < names.size()) return XR_ERROR_SIZE_INSUFFICIENT;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::snprintf(out[i].extensionName, sizeof out[i].extensionName, "%s", names[i].c_str());
        out[i].extensionVersion = 1;
    }
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL createInstance(const XrInstanceCreateInfo* info, XrInstance* instance) {
    resetState();
    json enabled = json::array();
    const std::vector<std::string> offered = extensions();
    XrResult result = XR_SUCCESS;
    // Every requested extension is logged, including ones the runtime does not offer. Any
    // unoffered one turns the result into XR_ERROR_EXTENSION_NOT_PRESENT, but the loop and the log
    // still complete, and no handle is written.
    for (std::uint32_t i = 0; i < info->enabledExtensionCount; ++i) {
        enabled.push_back(info->enabledExtensionNames[i]);
        if (std::find(offered.begin(), offered.end(), info->enabledExtensionNames[i]) == offered.end()) {
            result = XR_ERROR_EXTENSION_NOT_PRESENT;
        }
    }
    log({{"call", "xrCreateInstance"},
         {"application", info->applicationInfo.applicationName},
         {"engine", info->applicationInfo.engineName},
         {"api_version", info->applicationInfo.apiVersion},
         {"extensions", enabled}});
    if (result == XR_SUCCESS) *instance = toHandle<XrInstance>(kInstance);
    return result;
}

XRAPI_ATTR XrResult XRAPI_CALL destroyInstance(XrInstance) {
    log({{"call", "xrDestroyInstance"}});
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL instanceProperties(XrInstance, XrInstanceProperties* properties) {
    // The script's "name" becomes the runtime name that the headset test expects the program to
    // print.
    const std::string name = state().script.value("name", std::string("Bastion Test Runtime"));
    std::snprintf(properties->runtimeName, sizeof properties->runtimeName, "%s", name.c_str());
    properties->runtimeVersion = XR_MAKE_VERSION(0, 1, 0);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL getSystem(XrInstance, const XrSystemGetInfo* info, XrSystemId* system) {
    // Any form factor is accepted and logged, and the system id is always 7.
    log({{"call", "xrGetSystem"}, {"form_factor", info->formFactor}});
    *system = kSystem;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL graphicsRequirements(XrInstance, XrSystemId, XrGraphicsRequirementsOpenGLKHR* out) {
    // "gl_range" is [[major, minor], [major, minor]], giving the lowest and highest OpenGL
    // versions; the default allows 3.0 to 4.6 and the patch number is always 0. A script of the
    // wrong shape makes get<int> throw.
    const json range = state().script.value("gl_range", json::parse("[[3,0],[4,6]]"));
    out->minApiVersionSupported = XR_MAKE_VERSION(range[0][0].get<int>(), range[0][1].get<int>(), 0);
    out->maxApiVersionSupported = XR_MAKE_VERSION(range[1][0].get<int>(), range[1][1].get<int>(), 0);
    log({{"call", "xrGetOpenGLGraphicsRequirementsKHR"}});
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL blendModes(XrInstance, XrSystemId, XrViewConfigurationType, std::uint32_t capacity,
                                          std::uint32_t* count, XrEnvironmentBlendMode* out) {
    std::vector<XrEnvironmentBlendMode> modes;
    // Script integers are cast straight to blend modes; the default 1 is
    // XR_ENVIRONMENT_BLEND_MODE_OPAQUE.
    for (int mode : state().script.value("blend_modes", std::vector<int>{1})) {
        modes.push_back(static_cast<XrEnvironmentBlendMode>(mode));
    }
    return fillArray(modes, capacity, count, out);
}

std::vector<XrViewConfigurationView> configuredViews() {
    std::vector<XrViewConfigurationView> views;
    // "views" lists [width, height] for each view, and the default is two 64x48 views. The
    // start-failure test gives a single view, which the program rejects as not stereo.
    const json sizes = state().script.value("views", json::parse("[[64,48],[64,48]]"));
    for (const json& size : sizes) {
        XrViewConfigurationView view{XR_TYPE_VIEW_CONFIGURATION_VIEW};
        // The recommended and maximum sizes are set equal, and the sample count is 1.
        view.recommendedImageRectWidth = view.maxImageRectWidth = size[0].get<std::uint32_t>();
        view.recommendedImageRectHeight = view.maxImageRectHeight = size[1].get<std::uint32_t>();
        view.recommendedSwapchainSampleCount = view.maxSwapchainSampleCount = 1;
        views.push_back(view);
    }
    return views;
}

XRAPI_ATTR XrResult XRAPI_CALL viewConfigurationViews(XrInstance, XrSystemId, XrViewConfigurationType,
                                                      std::uint32_t capacity, std::uint32_t* count,
                                                      XrViewConfigurationView* out) {
    return fillArray(configuredViews(), capacity, count, out);
}

XRAPI_ATTR XrResult XRAPI_CALL createSession(XrInstance, const XrSessionCreateInfo* info, XrSession* session) {
    const auto* binding = static_cast<const XrGraphicsBindingOpenGLXlibKHR*>(info->next);
    // Only an OpenGL Xlib binding at the head of the next chain counts, and it must carry a
    // display, a context and a drawable. Anything else is logged as unbound and refused with
    // XR_ERROR_GRAPHICS_DEVICE_INVALID.
    const bool bound = binding != nullptr && binding->type == XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR &&
                       binding->xDisplay != nullptr && binding->glxContext != nullptr && binding->glxDrawable != 0;
    log({{"call", "xrCreateSession"}, {"xlib_binding", bound}, {"visual", bound ? binding->visualid : 0u}});
    if (!bound) return XR_ERROR_GRAPHICS_DEVICE_INVALID;
    *session = toHandle<XrSession>(kSession);
    State& s = state();
    s.events.push_back(XR_SESSION_STATE_IDLE);
    // Queues IDLE, then READY unless the script sets "ready" to false. The not-ready headset case
    // relies on this when it expects no xrWaitFrame calls.
    if (s.script.value("ready", true)) s.events.push_back(XR_SESSION_STATE_READY);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL destroySession(XrSession) {
    log({{"call", "xrDestroySession"}});
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL beginSession(XrSession, const XrSessionBeginInfo* info) {
    log({{"call", "xrBeginSession"}, {"view_configuration", info->primaryViewConfigurationType}});
    State& s = state();
    s.sessionRunning = true;
    s.events.push_back(XR_SESSION_STATE_SYNCHRONIZED);
    // "begin_state" sets how far the session goes after SYNCHRONIZED: "visible" adds VISIBLE, and
    // the default "focused" adds VISIBLE then FOCUSED. The comparisons depend on the enum order,
    // so an unknown name (UNKNOWN, 0) queues only SYNCHRONIZED.
    const XrSessionState last = stateNamed(s.script.value("begin_state", std::string("focused")));
    if (last >= XR_SESSION_STATE_VISIBLE) s.events.push_back(XR_SESSION_STATE_VISIBLE);
    if (last >= XR_SESSION_STATE_FOCUSED) s.events.push_back(XR_SESSION_STATE_FOCUSED);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL endSession(XrSession) {
    log({{"call", "xrEndSession"}});
    State& s = state();
    s.sessionRunning = false;
    s.events.push_back(XR_SESSION_STATE_IDLE);
    // After xrEndSession, polling delivers IDLE and then EXITING.
    s.events.push_back(XR_SESSION_STATE_EXITING);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL pollEvent(XrInstance, XrEventDataBuffer* buffer) {
    State& s = state();
    // Events leave in the order they were queued; an empty queue gives XR_EVENT_UNAVAILABLE, and
    // the buffer is left untouched.
    if (s.events.empty()) return XR_EVENT_UNAVAILABLE;
    // Every queued event is a session state change, so the buffer, which OpenXR sizes to hold any
    // event structure, is overwritten as that type.
    auto* changed = reinterpret_cast<XrEventDataSessionStateChanged*>(buffer);
    *changed = XrEventDataSessionStateChanged{XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED};
    changed->session = toHandle<XrSession>(kSession);
    changed->state = s.events.front();
    s.events.pop_front();
    log({{"call", "xrPollEvent"}, {"state", stateName(changed->state)}});
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL stringToPath(XrInstance, const char* name, XrPath* path) {
    auto& paths = state().paths;
    const auto found = std::find(paths.begin(), paths.end(), name);
    if (found == paths.end()) paths.emplace_back(name);
    *path = static_cast<XrPath>(std::find(paths.begin(), paths.end(), name) - paths.begin() + 1);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL createReferenceSpace(XrSession, const XrReferenceSpaceCreateInfo* info, XrSpace* out) {
    // Each reference space is recorded under a fresh id, so destroySpace can find it and log it.
    const std::uint64_t id = newHandle();
    state().spaces[id] = Space{};
    log({{"call", "xrCreateReferenceSpace"}, {"type", info->referenceSpaceType}, {"space", id}});
    *out = toHandle<XrSpace>(id);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL destroySpace(XrSpace space) {
    const std::uint64_t id = fromHandle(space);
    const auto found = state().spaces.find(id);
    // An unknown or already destroyed space gives XR_ERROR_HANDLE_INVALID and is not logged.
    if (found == state().spaces.end()) return XR_ERROR_HANDLE_INVALID;
    const Space& s = found->second;
    // An action id of 0 stands for no action and is logged as an empty name.
    const std::string action = s.action == 0 ? "" : state().actions[s.action].name;
    log({{"call", "xrDestroySpace"}, {"space", id}, {"action", action}, {"hand", s.hand}});
    state().spaces.erase(found);
    return XR_SUCCESS;
}

// Timeline entries {"after_frame": K, "state": name} arrive once K frames ended.
void frameEnded(int ended) {
    for (const json& entry : state().script.value("timeline", json::array())) {
        // Every timeline entry whose after_frame equals ended queues its state. The headset test's
        // {"after_frame":1,"state":"exiting"} queues EXITING once one frame has ended. Entries
        // without after_frame read as -1 and never match, and an unknown state name queues
        // UNKNOWN.
        if (entry.value("after_frame", -1) == ended) state().events.push_back(stateNamed(entry.value("state", "")));
    }
}

}  // namespace

// Gives code outside this anonymous namespace access to frameEnded.
void framesEnded(int ended) { frameEnded(ended); }

// Table of the instance-level functions defined here. A name that is not in the table gives
// nullptr, so getInstanceProcAddr can go on to the other tables.
PFN_xrVoidFunction instanceFunction(const std::string& name) {
    static const std::map<std::string, PFN_xrVoidFunction> functions = {
        {"xrEnumerateInstanceExtensionProperties", reinterpret_cast<PFN_xrVoidFunction>(enumerateExtensions)},
        {"xrCreateInstance", reinterpret_cast<PFN_xrVoidFunction>(createInstance)},
        {"xrDestroyInstance", reinterpret_cast<PFN_xrVoidFunction>(destroyInstance)},
        {"xrGetInstanceProperties", reinterpret_cast<PFN_xrVoidFunction>(instanceProperties)},
        {"xrGetSystem", reinterpret_cast<PFN_xrVoidFunction>(getSystem)},
        {"xrGetOpenGLGraphicsRequirementsKHR", reinterpret_cast<PFN_xrVoidFunction>(graphicsRequirements)},
        {"xrEnumerateEnvironmentBlendModes", reinterpret_cast<PFN_xrVoidFunction>(blendModes)},
        {"xrEnumerateViewConfigurationViews", reinterpret_cast<PFN_xrVoidFunction>(viewConfigurationViews)},
        {"xrCreateSession", reinterpret_cast<PFN_xrVoidFunction>(createSession)},
        {"xrDestroySession", reinterpret_cast<PFN_xrVoidFunction>(destroySession)},
        {"xrBeginSession", reinterpret_cast<PFN_xrVoidFunction>(beginSession)},
        {"xrEndSession", reinterpret_cast<PFN_xrVoidFunction>(endSession)},
        {"xrPollEvent", reinterpret_cast<PFN_xrVoidFunction>(pollEvent)},
        {"xrStringToPath", reinterpret_cast<PFN_xrVoidFunction>(stringToPath)},
        {"xrCreateReferenceSpace", reinterpret_cast<PFN_xrVoidFunction>(createReferenceSpace)},
        {"xrDestroySpace", reinterpret_cast<PFN_xrVoidFunction>(destroySpace)},
    };
    const auto found = functions.find(name);
    return found == functions.end() ? nullptr : found->second;
}

}  // namespace test_runtime

namespace {

XRAPI_ATTR XrResult XRAPI_CALL getInstanceProcAddr(XrInstance instance, const char* name, PFN_xrVoidFunction* out) {
    using namespace test_runtime;
    const std::string wanted = name;
    PFN_xrVoidFunction found = instanceFunction(wanted);
    // With a null instance, only these two functions are handed out; every other name is refused,
    // even a known one.
    if (instance == XR_NULL_HANDLE && wanted != "xrEnumerateInstanceExtensionProperties" &&
        wanted != "xrCreateInstance") {
        found = nullptr;
    } else if (found == nullptr) {
        // The frame, action and string tables are searched in that order, and the first match
        // wins.
        found = frameFunction(wanted);
        if (found == nullptr) found = actionFunction(wanted);
        if (found == nullptr) found = stringFunction(wanted);
    }
    // xrGetInstanceProcAddr resolves to itself for any instance, null included.
    if (wanted == "xrGetInstanceProcAddr") found = reinterpret_cast<PFN_xrVoidFunction>(getInstanceProcAddr);
    *out = found;
    return found == nullptr ? XR_ERROR_FUNCTION_UNSUPPORTED : XR_SUCCESS;
}

// The loader's negotiation structures, as its runtime interface defines them.
enum LoaderInterfaceStruct { kLoaderInfo = 1, kRuntimeRequest = 3 };

// Laid out field for field like the loader's XrNegotiateLoaderInfo, because the loader passes its
// own structure by pointer and any change in order or size would misread it.
struct NegotiateLoaderInfo {
    LoaderInterfaceStruct structType;
    std::uint32_t structVersion;
    std::size_t structSize;
    std::uint32_t minInterfaceVersion;
    std::uint32_t maxInterfaceVersion;
    XrVersion minApiVersion;
    XrVersion maxApiVersion;
};

// Matches the loader's XrNegotiateRuntimeRequest, which the runtime fills in with its interface
// version, API version and xrGetInstanceProcAddr.
struct NegotiateRuntimeRequest {
    LoaderInterfaceStruct structType;
    std::uint32_t structVersion;
    std::size_t structSize;
    std::uint32_t runtimeInterfaceVersion;
    XrVersion runtimeApiVersion;
    PFN_xrGetInstanceProcAddr getInstanceProcAddr;
};

}  // namespace

// The loader finds this symbol by name in the library that the manifest names; default visibility
// keeps it exported.
extern "C" __attribute__((visibility("default"))) XrResult xrNegotiateLoaderRuntimeInterface(
    const NegotiateLoaderInfo* loaderInfo, NegotiateRuntimeRequest* request) {
    // Refuses null or mistyped structures, and any loader whose minimum interface version is above
    // 1, the only version this runtime reports.
    if (loaderInfo == nullptr || request == nullptr || loaderInfo->structType != kLoaderInfo ||
        request->structType != kRuntimeRequest || loaderInfo->minInterfaceVersion > 1) {
        return XR_ERROR_INITIALIZATION_FAILED;
    }
    request->runtimeInterfaceVersion = 1;
    request->runtimeApiVersion = XR_CURRENT_API_VERSION;
    request->getInstanceProcAddr = getInstanceProcAddr;
    return XR_SUCCESS;
}
