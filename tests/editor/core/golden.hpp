#pragma once
// Screenshots compared pixel for pixel with images kept under tests/golden/.
// With TOV_UPDATE_GOLDEN=1 in the environment a missing or different golden
// image is written instead (look at it before committing it). On a mismatch
// the screen is written to the build directory for inspection.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/png_writer.hpp"
#include "host/screen_image.hpp"

namespace editor_testing {

// Reads an 8-bit RGB PNG; an empty image when the file is missing or not one.
inline host::RgbImage ReadRgbPng(const std::string& path) {
  host::RgbImage image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return host::RgbImage{};
  return image;
}

// Compares an image with tests/golden/<name>.png.
inline void ExpectImageMatchesGolden(const host::RgbImage& actual, const std::string& name) {
  const std::string golden_path = std::string(TOV_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  const host::RgbImage golden = ReadRgbPng(golden_path);
  std::size_t differing = 0;
  std::size_t first = 0;
  const bool same_size = golden.width == actual.width && golden.height == actual.height;
  if (same_size) {
    for (std::size_t i = 0; i < actual.rgb.size(); i += 3) {
      if (actual.rgb[i] != golden.rgb[i] || actual.rgb[i + 1] != golden.rgb[i + 1] ||
          actual.rgb[i + 2] != golden.rgb[i + 2]) {
        if (differing++ == 0) first = i / 3;
      }
    }
  }
  if (same_size && differing == 0) return;
  std::string error;
  const char* update = std::getenv("TOV_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(host::WritePng(golden_path, actual, error)) << error;
    return;
  }
  const std::string actual_path = std::string(TOV_BUILD_DIR) + "/" + name + ".actual.png";
  host::WritePng(actual_path, actual, error);
  if (!same_size) {
    ADD_FAILURE() << "no golden image (or no image) " << golden_path << " of the screen's size; screen written to "
                  << actual_path;
    return;
  }
  ADD_FAILURE() << differing << " pixels differ from " << golden_path << ", the first at (" << first % 640 << ", "
                << first / 640 << "); screen written to " << actual_path;
}

// Compares the PC's screen with tests/golden/<name>.png.
inline void ExpectScreenMatchesGolden(pc::Pc& machine, const std::string& name) {
  ExpectImageMatchesGolden(host::CaptureScreen(machine), name);
}

}  // namespace editor_testing
