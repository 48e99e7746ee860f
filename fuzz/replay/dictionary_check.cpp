/*
 * Checks a fuzzing dictionary file line by line and reports the first problem as text.
 * dictionaryFault reads the whole file, splits it into lines, trims each one, skips blank lines
 * and lines starting with "#", and passes the rest to entryFault, which returns an empty string
 * for a sound entry. The first fault found ends the scan and is prefixed with its line number,
 * counted from 1.
 */
#include "dictionary_check.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>

namespace bastion::fuzz::replay {

namespace {

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
    while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
    return line;
}

// What is wrong with one entry line, or the empty string.
std::string entryFault(std::string_view entry) {
    // The caller never passes an empty entry, so back() is valid here; a line without a closing
    // quote fails at this check first.
    if (entry.back() != '"') return "an entry must end with a closing quote";
    const std::size_t open = entry.find('"');
    if (open == entry.size() - 1) return "an entry needs its value in quotes";
    // The value lies between the first quote and the last one: for kw="ab" (size 7, open 3) this
    // is substr(4, 2), which is "ab".
    const std::string_view value = entry.substr(open + 1, entry.size() - open - 2);
    if (value.empty()) return "an entry's value is empty";
    for (std::size_t at = 0; at < value.size(); ++at) {
        const char c = value[at];
        if (!std::isprint(static_cast<unsigned char>(c)) && !isSpace(c)) return "a value holds an unprintable byte";
        if (c != '\\') continue;
        const std::string_view rest = value.substr(at + 1);
        if (!rest.empty() && (rest[0] == '\\' || rest[0] == '"')) {
            at += 1;
        } else if (rest.size() >= 3 && rest[0] == 'x' && isHexDigit(rest[1]) && isHexDigit(rest[2])) {
            at += 3;
        } else {
            return "a value holds an escape other than \\\\, \\\" and \\xHH";
        }
    }
    return {};
}

}  // namespace

std::string dictionaryFault(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return "cannot be read";
    std::ostringstream contents;
    contents << stream.rdbuf();
    const std::string text = contents.str();
    if (text.empty()) return "is empty";
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Trimming also removes the trailing carriage return that getline leaves on CRLF files.
        const std::string_view entry = trimmed(line);
        if (entry.empty() || entry.front() == '#') continue;
        if (std::string fault = entryFault(entry); !fault.empty()) {
            return "line " + std::to_string(number) + ": " + fault;
        }
    }
    return {};
}

}  // namespace bastion::fuzz::replay
