#pragma once
// Writes 8-bit RGB images as PNG files.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom
};

// False, with a readable reason in `error`, when the file cannot be written.
bool WritePng(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace host
