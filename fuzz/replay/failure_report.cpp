#include "failure_report.h"
#include "sanitizer_presence.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef BASTION_REPLAY_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace bastion::fuzz::replay {

namespace {

// Read by signal handlers, so a fixed buffer rather than a std::string.
char currentName[4096];
std::size_t currentLength = 0;
unsigned timeoutLimit = 0;
// Written before the alarm can ring: formatting is not safe in a handler.
char timeoutReason[64];

void writeText(const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, length);
        if (written <= 0) return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeText(const char* text) { writeText(text, std::strlen(text)); }

// Only async-signal-safe calls: this runs inside signal handlers.
void writeFailureLine(const char* reason) {
    if (currentLength == 0) return;
    writeText("replay failed on ");
    writeText(currentName, currentLength);
    writeText(": ");
    writeText(reason);
    writeText("\n");
}

const char* signalReason(int number) {
    switch (number) {
        case SIGABRT: return "aborted";
        case SIGSEGV: return "segmentation fault";
        case SIGBUS: return "bus error";
        case SIGFPE: return "arithmetic fault";
        case SIGILL: return "illegal instruction";
        default: return "fatal signal";
    }
}

void onFatalSignal(int number) {
    writeFailureLine(signalReason(number));
    ::signal(number, SIG_DFL);
    ::raise(number);
}

void onAlarm(int) {
    writeFailureLine(timeoutReason);
    ::_exit(1);
}

void handle(int number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
}

#ifdef BASTION_REPLAY_ASAN
void onSanitizerDeath() { writeFailureLine("sanitizer report above"); }
#endif

}  // namespace

void watchForFailures(unsigned timeoutSeconds) {
    timeoutLimit = timeoutSeconds;
    std::snprintf(timeoutReason, sizeof timeoutReason, "still running after %u s", timeoutSeconds);
    handle(SIGABRT, onFatalSignal);
    if (timeoutSeconds != 0) handle(SIGALRM, onAlarm);
#ifdef BASTION_REPLAY_ASAN
    // The sanitizer handles the faults itself and reports them; it calls
    // back before it ends the process.
    __sanitizer_set_death_callback(onSanitizerDeath);
#else
    for (int number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) handle(number, onFatalSignal);
#endif
}

void replaying(std::string_view name) {
    // Stop the clock before the name changes, so an alarm never names the wrong input.
    ::alarm(0);
    currentLength = std::min(name.size(), sizeof currentName);
    if (currentLength != 0) std::memcpy(currentName, name.data(), currentLength);
    if (currentLength != 0 && timeoutLimit != 0) ::alarm(timeoutLimit);
}

void fail(std::string_view reason, AtExit atExit) {
    ::alarm(0);
    if (currentLength == 0) {
        std::fprintf(stderr, "replay failed: %.*s\n", static_cast<int>(reason.size()), reason.data());
    } else {
        writeFailureLine(std::string(reason).c_str());
    }
    if (atExit == AtExit::skip) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
    std::exit(1);
}

}  // namespace bastion::fuzz::replay
