#include "keymap.hpp"

#include <array>
#include <cctype>
#include <cstdint>

namespace host {
namespace {

using pc::KeyStroke;

constexpr std::uint16_t Word(std::uint8_t scan, std::uint8_t ch) {
  return static_cast<std::uint16_t>((scan << 8) | ch);
}

// Make code (scan code set 1) of the key that carries each printable
// character on a US keyboard, indexed by character - 20h.
constexpr std::array<std::uint8_t, 95> kScanOfChar = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

struct Named {
  std::string_view name;
  KeyStroke stroke;
};

constexpr std::array<Named, 31> kNamed = {{
    {"Enter", {0x1C, Word(0x1C, 0x0D), false}},
    {"Esc", {0x01, Word(0x01, 0x1B), false}},
    {"Tab", {0x0F, Word(0x0F, 0x09), false}},
    {"Space", {0x39, Word(0x39, 0x20), false}},
    {"Bksp", {0x0E, Word(0x0E, 0x08), false}},
    {"Up", {0x48, Word(0x48, 0), false}},
    {"Down", {0x50, Word(0x50, 0), false}},
    {"Left", {0x4B, Word(0x4B, 0), false}},
    {"Right", {0x4D, Word(0x4D, 0), false}},
    {"Home", {0x47, Word(0x47, 0), false}},
    {"End", {0x4F, Word(0x4F, 0), false}},
    {"PgUp", {0x49, Word(0x49, 0), false}},
    {"PgDn", {0x51, Word(0x51, 0), false}},
    {"Ins", {0x52, Word(0x52, 0), false}},
    {"Del", {0x53, Word(0x53, 0), false}},
    {"C-Left", {0x4B, Word(0x73, 0), false}},
    {"C-Right", {0x4D, Word(0x74, 0), false}},
    {"C-End", {0x4F, Word(0x75, 0), false}},
    {"C-Break", {0x46, 0x0000, true}},
    {"F1", {0x3B, Word(0x3B, 0), false}},
    {"F2", {0x3C, Word(0x3C, 0), false}},
    {"F3", {0x3D, Word(0x3D, 0), false}},
    {"F4", {0x3E, Word(0x3E, 0), false}},
    {"F5", {0x3F, Word(0x3F, 0), false}},
    {"F6", {0x40, Word(0x40, 0), false}},
    {"F7", {0x41, Word(0x41, 0), false}},
    {"F8", {0x42, Word(0x42, 0), false}},
    {"F9", {0x43, Word(0x43, 0), false}},
    {"F10", {0x44, Word(0x44, 0), false}},
    {"A-]", {0x1B, Word(0x1B, 0), false}},
    {"C-Home", {0x47, Word(0x77, 0), false}},
}};

}  // namespace

std::optional<KeyStroke> StrokeForCharacter(char c) {
  if (c < 0x20 || c > 0x7E) return std::nullopt;
  const std::uint8_t scan = kScanOfChar[static_cast<std::size_t>(c - 0x20)];
  return KeyStroke{scan, Word(scan, static_cast<std::uint8_t>(c)), false};
}

std::optional<KeyStroke> StrokeForAlt(char c) {
  if (c == ']') return KeyStroke{0x1B, Word(0x1B, 0), false};
  if (std::isalpha(static_cast<unsigned char>(c))) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::uint8_t scan = kScanOfChar[static_cast<std::size_t>(upper - 0x20)];
    return KeyStroke{scan, Word(scan, 0), false};
  }
  if (c >= '0' && c <= '9') {
    // Alt-1..Alt-9 give 78h..80h, Alt-0 gives 81h.
    const std::uint8_t code = c == '0' ? 0x81 : static_cast<std::uint8_t>(0x78 + (c - '1'));
    const std::uint8_t make = kScanOfChar[static_cast<std::size_t>(c - 0x20)];
    return KeyStroke{make, Word(code, 0), false};
  }
  return std::nullopt;
}

std::optional<KeyStroke> StrokeForCtrl(char c) {
  if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::uint8_t scan = kScanOfChar[static_cast<std::size_t>(upper - 0x20)];
  return KeyStroke{scan, Word(scan, static_cast<std::uint8_t>(upper - 'A' + 1)), false};
}

std::optional<KeyStroke> StrokeForName(std::string_view name) {
  for (const Named& n : kNamed) {
    if (n.name == name) return n.stroke;
  }
  if (name.size() == 3 && name[0] == 'A' && name[1] == '-') return StrokeForAlt(name[2]);
  if (name.size() == 3 && name[0] == 'C' && name[1] == '-') return StrokeForCtrl(name[2]);
  return std::nullopt;
}

}  // namespace host
