/*
 * Describes the running system as text, from the kernel's uname data and the distribution's
 * os-release file. ReadFacts gathers both once per process, and the formatting works only on those
 * facts, so Describe can be given made-up ones. When the kernel release is missing or cannot be
 * parsed, the text is built from os-release alone.
 */
#include "utility/OSVersion.h"

#include <sys/utsname.h>

#include <charconv>
#include <fstream>
#include <iterator>

namespace {

// A longer file is cut off here rather than refused.
constexpr std::size_t kMaxOsReleaseBytes = 64 * 1024;

std::string ReadSmallFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::string text(kMaxOsReleaseBytes, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A read that meets the end of the file early sets the stream's fail state, yet gcount still
  // gives the bytes obtained, so the buffer is cut to those.
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

// Reads "6.1.0-18-amd64" as 6, 1 and 0; false without at least major.minor.
bool ParseKernelRelease(std::string_view release, int& major, int& minor, int& patch) {
  // Preset to zero so that a release without a third number, such as "6.1-rc3", yields patch 0.
  // The output arguments are written only on success.
  int numbers[3] = {0, 0, 0};
  const char* cursor = release.data();
  const char* end = release.data() + release.size();
  int count = 0;
  for (; count < 3; ++count) {
    const auto [next, error] = std::from_chars(cursor, end, numbers[count]);
    if (error != std::errc() || next == cursor) break;
    cursor = next;
    if (cursor == end || *cursor != '.') {
      // The break skips the loop's own increment, so the number just read is counted here.
      ++count;
      break;
    }
    ++cursor;
  }
  if (count < 2) return false;
  major = numbers[0];
  minor = numbers[1];
  patch = numbers[2];
  return true;
}

std::string WithoutControlCharacters(std::string text) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
  // erased, which would destroy UTF-8 names.
  std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
  return text;
}

std::string DistributionName(std::string_view osRelease) {
  std::string name = OsReleaseValue(osRelease, "PRETTY_NAME");
  if (name.empty()) name = OsReleaseValue(osRelease, "NAME");
  return name;
}

} // namespace

// Returns the value of the first line that starts with the key and "=", even if that value is
// empty. Matching from the line's start keeps NAME from hitting PRETTY_NAME. A missing key also
// gives an empty string.
std::string OsReleaseValue(std::string_view osRelease, std::string_view key) {
  std::size_t start = 0;
  while (start < osRelease.size()) {
    std::size_t end = osRelease.find('\n', start);
    if (end == std::string_view::npos) end = osRelease.size();
    const std::string_view line = osRelease.substr(start, end - start);
    start = end + 1;
    // The length test comes first so that the character after the key can be indexed.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') continue;
    std::string_view value = line.substr(key.size() + 1);
    if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
    std::string result;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      const char quote = value.front();
      value = value.substr(1, value.size() - 2);
      for (std::size_t i = 0; i < value.size(); ++i) {
        // Backslash escapes count only inside double quotes: "a\"b" becomes a"b, while in single
        // quotes the backslash stays.
        if (quote == '"' && value[i] == '\\' && i + 1 < value.size()) ++i;
        result += value[i];
      }
    } else {
      result = value;
    }
    return WithoutControlCharacters(std::move(result));
  }
  return {};
}

COSVersion::~COSVersion() = default;

OsFacts COSVersion::ReadFacts() {
  // The kernel and the distribution stay what they are while the program
  // runs; every sign-in asks twice.
  static const OsFacts facts = [] {
    OsFacts read;
    utsname names{};
    if (::uname(&names) == 0) {
      read.haveKernel = true;
      read.sysname = names.sysname;
      read.release = names.release;
      read.machine = names.machine;
    }
    read.osRelease = ReadSmallFile("/etc/os-release");
    if (read.osRelease.empty()) read.osRelease = ReadSmallFile("/usr/lib/os-release");
    return read;
  }();
  return facts;
}

// Dotted gives "6.1.0"; otherwise the text is like "version 6.1 NAME(Build 6.1.0-18-amd64 Platform
// Linux x86_64)". The fallback ignores the dotted choice.
CString COSVersion::Describe(const OsFacts& facts, bool dotted) {
  int major = 0, minor = 0, patch = 0;
  if (!facts.haveKernel || !ParseKernelRelease(facts.release, major, minor, patch))
    return DescribeFallback(facts.osRelease);
  if (dotted) return CString::Formatted(u"%d.%d.%d", major, minor, patch);
  std::string name = DistributionName(facts.osRelease);
  if (name.empty()) name = facts.sysname;
  return CString::Formatted(u"version %d.%d %hs(Build %hs Platform %hs %hs)", major, minor, name.c_str(),
                            WithoutControlCharacters(facts.release).c_str(),
                            WithoutControlCharacters(facts.sysname).c_str(),
                            WithoutControlCharacters(facts.machine).c_str());
}

CString COSVersion::DescribeFallback(std::string_view osRelease) {
  const std::string name = DistributionName(osRelease);
  if (name.empty()) return CString();
  const std::string version = OsReleaseValue(osRelease, "VERSION_ID");
  // Without VERSION_ID the version reads "0"; the closing "*" sets this form apart from the one
  // with kernel data.
  return CString::FromUtf8("version " + (version.empty() ? std::string("0") : version) + " " + name + "*");
}

CString COSVersion::GetOsVersion(int dotted) { return Describe(ReadFacts(), dotted != 0); }

// Uses the os-release form even when the kernel data is available.
CString COSVersion::GetVersionHelpersApi() { return DescribeFallback(ReadFacts().osRelease); }
