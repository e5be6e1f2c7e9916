// ega_demo: draws a screen with every EGA primitive of the editor (bands,
// waveforms, text with shadow, a box, lines, info fields, the command bar),
// then reads keys until Enter, returns to text mode and prints the keys it
// read as hexadecimal codes. "ega_demo mono" draws in monochrome mode 0Fh.
//
// The whole-program tests run it on the headless host and in an SDL window
// and compare the screens and the keys.
#include <array>
#include <cstdint>
#include <string>

#include "editor/platform/ega.hpp"
#include "editor/platform/keyboard.hpp"
#include "host/program.hpp"
#include "pc/pc.hpp"

namespace {

struct Palette {
  std::uint8_t background, wave, text, shadow, border, highlight, info, box;
};
constexpr Palette kColourPalette{1, 14, 15, 8, 7, 12, 3, 4};
constexpr Palette kMonoPalette{0, 7, 7, 0, 1, 7, 0, 1};

constexpr std::uint16_t kSampleSegment = 0x2000;
constexpr std::uint32_t kSampleBytes = 4000;

// A triangle wave whose amplitude grows along the sample, around 128.
void WriteSample(pc::Pc& pc) {
  for (std::uint32_t i = 0; i < kSampleBytes; ++i) {
    const int phase = static_cast<int>(i % 64);
    const int triangle = phase < 32 ? phase - 16 : 48 - phase;  // -16..16
    const int amplitude = 1 + static_cast<int>(i * 7 / kSampleBytes);
    pc.memory().Write8(pc::LinearAddress({kSampleSegment, 0}) + i, static_cast<std::uint8_t>(128 + triangle * amplitude));
  }
}

void DrawScreen(tov::EgaScreen& screen, const Palette& p) {
  screen.ClearWaveArea(0, p.background);
  screen.ClearWaveArea(1, p.background);
  screen.PaintBands({.sample_background = p.background,
                     .dataline_border = p.border,
                     .dataline_background = p.info,
                     .info_background = p.info,
                     .commandbar_border = p.border});
  screen.PlotWaveColumns({kSampleSegment, 0}, 6, 0x00, 0, p.wave);
  screen.PlotWaveColumns({kSampleSegment, 0}, 3, 0x80, 1, p.wave);  // the same bytes read as signed
  screen.ClearDataFields(136, p.background);
  screen.DrawText("UPPER.SND", 136, 0, p.text);
  screen.DrawText("LOWER.SND", 285, 0, p.text);
  screen.ClearInfoField(1, p.background);
  screen.ClearInfoField(9, p.highlight);
  screen.DrawText("Info \xC9\xCD\xCD\xBB \x01 \xDB\xB1 \xE0\xE1\xEB", 302, 2, p.text);
  screen.DrawBox(40, 50, 24, 30, p.border, p.box);
  screen.SetColour(p.border);
  screen.DrawLine(400, 40, 400, 71);
  screen.DrawLine(591, 40, 591, 71);
  screen.DrawText("A box with a shadow", 52, 52, p.text);
  screen.SetColour(p.highlight);
  screen.DrawLine(10, 20, 300, 110);
  screen.SetXorMode(true);
  screen.SetColour(p.highlight);
  screen.DrawLine(0, 160, 639, 270);  // XOR over the lower waveform
  screen.SetXorMode(false);
  screen.ClearCommandBar(p.info);
  screen.DrawText("Main:    File   Play   mArk", 339, 0, p.text);
  // A text longer than the row continues at the left edge, one pixel lower.
  screen.DrawText("wraps>", 320, 77, p.highlight);
}

std::string Hex(std::uint8_t value) {
  constexpr std::array<char, 16> kDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                            '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

void RunDemo(pc::Pc& pc, const std::vector<std::string>& args) {
  const bool mono = !args.empty() && args[0] == "mono";
  const Palette& palette = mono ? kMonoPalette : kColourPalette;
  tov::KeyboardUnit keyboard(pc);
  tov::EgaScreen screen(pc);
  WriteSample(pc);
  screen.SetVideoMode(mono ? pc::kVideoModeEgaMono : pc::kVideoModeEgaColour, palette.shadow);
  DrawScreen(screen, palette);
  std::string keys = "keys:";
  std::uint8_t key = 0;
  do {
    key = keyboard.GetKey();
    keys.append(" ").append(Hex(key));  // not " " + Hex(): a false -Wrestrict in g++ 12 at -O3
  } while (key != 0x0D);
  screen.RestoreTextMode();
  pc.dos().PrintDollarString(keys + "\r\n$");
}

}  // namespace

int main(int argc, char** argv) { return host::RunProgram("ega_demo", argc, argv, RunDemo); }
