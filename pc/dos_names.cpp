#include "dos_names.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "cp437.hpp"

namespace pc {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

std::string ToUtf8(std::string_view cp437) {
  return Cp437ToUtf8({reinterpret_cast<const std::uint8_t*>(cp437.data()), cp437.size()});
}

// The entry of `dir` spelled like `part`: the exact spelling if it exists,
// else the first case-insensitive match in name order, else `part` itself.
std::string MatchPart(const std::filesystem::path& dir, const std::string& part) {
  std::error_code ec;
  if (part == "." || part == ".." || std::filesystem::exists(dir / part, ec)) return part;
  std::vector<std::string> matches;
  for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (SameIgnoringCase(name, part)) matches.push_back(std::move(name));
  }
  if (matches.empty()) return part;
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::filesystem::path ResolveDosName(std::string_view dos_name) {
  std::string name = ToUtf8(dos_name);
  std::replace(name.begin(), name.end(), '\\', '/');

  std::filesystem::path base;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    name.erase(0, 2);
    const std::string var = std::string("TOV_DRIVE_") + drive;
    if (const char* mapped = std::getenv(var.c_str()); mapped != nullptr && *mapped != '\0') {
      base = mapped;
      while (!name.empty() && name.front() == '/') name.erase(0, 1);
    }
  }
  if (base.empty() && !name.empty() && name.front() == '/') base = "/";

  std::filesystem::path result = base;
  std::size_t pos = 0;
  while (pos <= name.size()) {
    std::size_t next = name.find('/', pos);
    if (next == std::string::npos) next = name.size();
    std::string part = name.substr(pos, next - pos);
    if (!part.empty()) result /= MatchPart(result, part);
    pos = next + 1;
  }
  return result;
}

bool DosFileExists(std::string_view dos_name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(ResolveDosName(dos_name), ec);
}

}  // namespace pc
