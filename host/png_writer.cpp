/*
 * Encodes an RgbImage as an 8-bit RGB, non-interlaced PNG through libpng and writes it to a file,
 * turning every failure into a message in error and a false result. The file is held by a
 * unique_ptr with FileCloser, so it is closed on each return path, including the one reached
 * through libpng's long jump.
 */
#include "png_writer.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace host {
namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

bool WritePng(const std::string& path, const RgbImage& image, std::string& error) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // A null info covers a failure of either allocation.
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "cannot write " + path + ": out of memory";
    return false;
  }
  // libpng reports failures by long-jumping back here.
  if (setjmp(png_jmpbuf(png))) {
    // Both libpng structures are destroyed before returning; the file itself is closed by the
    // unique_ptr.
    png_destroy_write_struct(&png, &info);
    error = "cannot write " + path + ": PNG encoding failed";
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    // Each row is width * 3 bytes, rows top to bottom, so row y starts at y * width * 3; for
    // example row 2 of a 640-wide image starts at byte 3840. rgb must hold width * height * 3
    // bytes.
    png_write_row(png, image.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushing here makes a failed write show up before success is reported.
  if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace host
