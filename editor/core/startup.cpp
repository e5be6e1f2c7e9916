/*
 * Runs tov from start to end. RunTov builds the session, loads the settings record, and reads the
 * dump directory from the environment before anything else. The body resets the mouse and sets the
 * unity volume, then reads the command line: it installs the driver, loads up to two files one
 * after another, and applies the switches and the output. It then plays the upper sample or runs
 * the editor, and stops the card. The state dump is written both on a normal return and when a
 * program exit passes through.
 */
#include "startup.hpp"

#include "editor/core/main_loop.hpp"
#include "editor/core/session.hpp"
#include "editor/core/startup_error.hpp"
#include "editor/core/state_dump.hpp"
#include "editor/files/loader.hpp"
#include "editor/platform/devices.hpp"
#include "editor/platform/dos_file.hpp"
#include "editor/platform/text.hpp"
#include "pc/pc.hpp"

namespace tov {
namespace {

// The volume table is built at 100 before the command line is read, so a valid /V replaces it and
// an invalid one leaves it at 100.
constexpr std::uint8_t kUnityVolume = 100;
constexpr int kMinVolume = 1;
constexpr int kMaxVolume = 250;
constexpr int kMinPlayerRateHz = 100;
constexpr int kMaxPlayerRateHz = 65000;
// One file for each window; a third file name ends start-up with TooManyFiles.
constexpr int kMaxFiles = 2;

// Switch letters are compared after ASCII upper-casing.
char SwitchLetter(const std::string& parameter) {
  // A lone "/" has no letter; '\0' falls to the default case and gives BadCommandLine.
  if (parameter.size() < 2) return '\0';
  return AsciiUpper(parameter[1]);
}

// The text of "/V" or "/P" from the third character on; nothing for a bare switch.
std::optional<std::string_view> SwitchArgument(const std::string& parameter) {
  // A bare "/P" gives nothing, so player_rate_hz stays 0 and later takes the upper sample's own
  // rate.
  if (parameter.size() <= 2) return std::nullopt;
  return std::string_view(parameter).substr(2);
}

// Only the second character picks the case for I, 1..4, S and M, so "/Ix" acts as "/I". Later
// switches overwrite earlier ones: with "/1 /S" the Sound Blaster is used.
void ApplySwitch(Session& tov, const std::string& parameter) {
  const char letter = SwitchLetter(parameter);
  switch (letter) {
    case 'I': tov.output_device = kDeviceSpeaker; return;
    case '1': case '2': case '3': case '4':
      // For example '3' - '0' gives device 3, the DAC on LPT3.
      tov.output_device = static_cast<std::uint8_t>(letter - '0');
      return;
    case 'S': tov.output_device = kDeviceSoundBlaster; return;
    case 'M': tov.video_mode = pc::kVideoModeEgaMono; return;
    case 'V':
      if (const auto text = SwitchArgument(parameter)) {
        const auto volume = ParseWholeNumber(*text);
        // A volume that does not parse or lies outside 1..250 is passed over without a message, so
        // "/V300" keeps the current table.
        if (volume && *volume >= kMinVolume && *volume <= kMaxVolume) {
          BuildVolumeTable(tov.engine, static_cast<std::uint8_t>(*volume));
        }
      }
      return;
    case 'P':
      tov.player_mode = true;
      if (const auto text = SwitchArgument(parameter)) {
        const auto rate = ParseWholeNumber(*text);
        if (!rate || *rate < kMinPlayerRateHz || *rate > kMaxPlayerRateHz) {
          // This call does not return, so the cast below only sees rates from 100 to 65000, which
          // fit in 16 bits.
          EndWithStartupError(tov.pc, StartupError::BadPlayerFrequency);
        }
        tov.player_rate_hz = static_cast<std::uint16_t>(*rate);
      }
      return;
    default:
      EndWithStartupError(tov.pc, StartupError::BadCommandLine);
  }
}

// Selects the output of the final OutputDevice. A device number above 5
// (only a hand-edited record holds one) selects nothing: the engine keeps its
// default, the internal speaker.
void SetUpOutput(Session& tov) {
  // Runs once, after all parameters, so only the last device switch counts; with no switch the
  // settings record's device is used.
  const std::uint8_t device = tov.output_device;
  if (device == kDeviceSpeaker) {
    SetOutputPort(tov.engine, kSpeakerPort);
  } else if (device >= 1 && device <= 4) {
    SetOutputPort(tov.engine, PrinterPort(tov.pc, device));
  } else if (device == kDeviceSoundBlaster) {
    // Any nonzero result from StartCard is taken as failure, and start-up ends with exit code 6.
    if (tov.sb_driver.StartCard(tov.pc, tov.engine, tov.config.sb_port, tov.config.sb_irq) != 0) {
      EndWithStartupError(tov.pc, StartupError::NoSoundBlaster);
    }
    SetOutputPort(tov.engine, kSoundBlasterPort);
  }
}

// The lower window's stand-in when only one file was named: one byte of
// silence (two are written) that draws as a flat line.
void PlacePlaceholderSlot(Session& tov, std::uint16_t paragraph) {
  SampleSlot& lower = tov.heap.slot(1);
  // The placeholder starts at the paragraph just after the upper sample.
  lower = SampleSlot{"No_Name     ", 1, paragraph, kDefaultRateHz, 0, 0, 1};
  tov.heap.FarFill(lower.DataStart(), 2, 0x80);
}

void PrintGoodbye(pc::Pc& pc) { pc.dos().PrintDollarString("\r\nGoodbye from TOV!\r\n$"); }

// Plays the whole upper sample from offset 0 at player_rate_hz, which is either the /P value or
// the sample's own rate.
void PlaySlotZero(Session& tov) {
  const SampleSlot& upper = tov.heap.slot(0);
  PlaySample(tov.pc, tov.engine, upper,
             PlayRange{pc::FarPtr{upper.segment, 0}, static_cast<std::uint32_t>(upper.length), tov.player_rate_hz,
                       false});
}

void RunTovBody(Session& tov, const std::vector<std::string>& args) {
  tov.mouse_present = MouseReset(tov.pc);
  BuildVolumeTable(tov.engine, kUnityVolume);
  ReadCommandLine(tov, args);
  // Applied after the command line, because only /M selects the mono mode.
  if (tov.video_mode == pc::kVideoModeEgaMono) ApplyMonoScheme(tov.config);
  // The views are reset only after loading, so each one starts from the slot as it is now filled.
  for (int s = 0; s < 2; ++s) ResetWindowView(tov.state.view[static_cast<std::size_t>(s)], tov.heap.slot(s));

  if (tov.player_mode) {
    PlaySlotZero(tov);
  } else {
    RunEditor(tov);
  }
  // Reached only when the player or the editor returns; an exit that is thrown passes over these
  // lines.
  if (tov.engine.output_class == OutputClass::SoundBlaster) tov.sb_driver.StopCard(tov.pc);
  if (!tov.player_mode) PrintGoodbye(tov.pc);
}

// A parameter that begins with "/" is a switch. On Linux an absolute path
// begins with "/" too: a parameter with a second "/" (no switch has one) is
// taken as a file name, so "/home/me/DRUM.SND" loads while "/P22000" plays.
bool IsSwitch(const std::string& parameter) {
  // An empty parameter is not a switch, so it is handled as a file name.
  return !parameter.empty() && parameter[0] == '/' && parameter.find('/', 1) == std::string::npos;
}

}  // namespace

// For example "  -42" gives -42, while "+", "12a" and "12 " give nothing. The limit is checked on
// the unsigned digits, so "-2147483648" also gives nothing.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Blanks alone, or a sign with no digits after it, give nothing.
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // The limit is checked after each digit, so the 64-bit value never goes beyond ten times
    // INT32_MAX.
    if (value > INT32_MAX) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::string WithDefaultDirectory(const std::string& name, const std::string& directory) {
  // "C:SOR.VOI" has a colon and is used as given, while "DRUM" becomes directory + "DRUM". No
  // separator is added, so the directory must end with its own separator.
  if (name.find_first_of("\\/:") != std::string::npos) return name;
  return directory + name;
}

void ReadCommandLine(Session& tov, const std::vector<std::string>& args) {
  // With no parameters the usage text is printed and the exit code is 1.
  if (args.empty()) EndWithStartupError(tov.pc, StartupError::Usage);

  // The driver copy is installed before any file is loaded.
  tov.sb_driver.InstallDriver(tov.pc, tov.heap.driver_segment());
  std::uint16_t paragraph = tov.heap.first_sample_segment();
  // These defaults are reset here, so the settings record's device holds unless a switch overrides
  // it.
  tov.video_mode = pc::kVideoModeEgaColour;
  tov.player_mode = false;
  tov.player_rate_hz = 0;
  tov.output_device = tov.config.output_device;
  int file_count = 0;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& parameter = args[i];
    if (IsSwitch(parameter)) {
      // The first parameter must be a file name: "TOV /S DRUM" is a bad command line. This also
      // ensures that file_count is at least 1 after the loop.
      if (i == 0) EndWithStartupError(tov.pc, StartupError::BadCommandLine);
      ApplySwitch(tov, parameter);
      continue;
    }
    if (file_count == kMaxFiles) EndWithStartupError(tov.pc, StartupError::TooManyFiles);
    const std::string path = WithDefaultDirectory(parameter, tov.config.default_directory);
    if (!DosExists(tov.pc, path)) EndWithStartupError(tov.pc, StartupError::FileNotFound);
    SampleSlot& slot = tov.heap.slot(file_count);
    // Each file is loaded at `paragraph` and must fit below the heap top. Each error case ends
    // start-up, so no case falls through to the next.
    switch (LoadSampleFile(tov.pc, path, paragraph, tov.heap.top(), slot)) {
      case LoadResult::Loaded: break;
      case LoadResult::OutOfMemory: EndWithStartupError(tov.pc, StartupError::OutOfMemory);
      case LoadResult::UnknownFlags: EndWithStartupError(tov.pc, StartupError::UnknownFlags);
    }
    // The next file, or the placeholder, starts at the paragraph after this sample.
    paragraph = NextParagraph(slot);
    ++file_count;
  }

  SetUpOutput(tov);
  if (tov.player_rate_hz == 0) tov.player_rate_hz = tov.heap.slot(0).rate;
  if (file_count == 1) PlacePlaceholderSlot(tov, paragraph);
  tov.heap.PlaceEmptyClipBuffer();
}

void RunTov(pc::Pc& pc, const std::vector<std::string>& args) {
  Session tov(pc);
  // The record is loaded before the body runs, because ReadCommandLine takes its output device and
  // default directory.
  tov.config = LoadConfigRecord();
  const std::string dump_directory = pc.dos().Environment(kStateDumpVariable);
  try {
    RunTovBody(tov, args);
  } catch (const pc::ProgramExit&) {
    // The dump is written even for a start-up error, and the exit is then rethrown so that its
    // code stands. A failed dump throws its own exit instead, with code 8.
    if (!dump_directory.empty()) WriteStateDump(tov, dump_directory);
    throw;
  }
  if (!dump_directory.empty()) WriteStateDump(tov, dump_directory);
}

}  // namespace tov
