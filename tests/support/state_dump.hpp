#pragma once
// Reading tov's state dump (TOV_DUMP) in tests. state.json is flat enough
// that every key's values can be listed in the order they appear.
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace testing_support {

// Every value written for `key` (numbers, true/false, or strings with their
// quotes), in order of appearance.
inline std::vector<std::string> JsonValues(const std::string& json, const std::string& key) {
  std::vector<std::string> values;
  const std::regex pattern("\"" + key + "\": (\"[^\"]*\"|[-0-9]+|true|false)");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), pattern); it != std::sregex_iterator(); ++it) {
    values.push_back((*it)[1].str());
  }
  return values;
}

// The first value of `key` as a number (0 when absent).
inline std::int64_t JsonNumber(const std::string& json, const std::string& key, std::size_t index = 0) {
  const std::vector<std::string> v = JsonValues(json, key);
  return index < v.size() ? std::stoll(v[index]) : 0;
}

}  // namespace testing_support
