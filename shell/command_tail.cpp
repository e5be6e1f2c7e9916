/*
 * Builds the editor's command tails as text and turns a tail back into a program launch. Each
 * builder starts from kTailStart, appends the padded name from TailName and then its switches, and
 * ends with kToNullDevice. LaunchOf depends on exactly that layout: it matches the unpadded name
 * right after kTailStart and splits only what follows at blanks.
 */
#include "command_tail.hpp"

#include "shell/text_rules.hpp"

// Texts are built by appending to a string that starts with the literal: g++ 12
// at -O3 reports a false -Wrestrict for a literal put in front of a temporary.
namespace vantov {
namespace {

constexpr std::string_view kTailStart = " /c tov ";
constexpr std::string_view kToNullDevice = " > NUL";

// Splits at runs of blanks and drops empty pieces, so the padding after a short file name and
// doubled blanks vanish: "  /S  /V8" gives "/S" and "/V8".
std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

std::string TailName(const std::string& file_name) { return PadToAtLeast(file_name, 12); }

std::string DeviceSwitch(PlayDevice device, std::uint8_t port) {
  switch (device) {
    case PlayDevice::kInternalSpeaker:
      return "/I";
    case PlayDevice::kSoundBlaster:
      return "/S";
    case PlayDevice::kExternalPort:
      break;
  }
  // Only the external port reaches here; port 1 gives "/1".
  return std::string("/").append(DecimalText(port));
}

EditorCommand PlayCommandTail(const std::string& file_name, PlayDevice device, std::uint8_t port,
                              std::int32_t rate_hz, std::uint8_t volume) {
  std::string tail(kTailStart);
  tail += TailName(file_name) + " " + DeviceSwitch(device, port) + " /P" + DecimalText(rate_hz) + " /V" +
          DecimalText(volume) + std::string(kToNullDevice);
  return {tail, file_name};
}

EditorCommand QuickPlayCommandTail(const std::string& file_name, PlayDevice device, std::uint8_t port,
                                   std::int32_t rate_hz, std::uint8_t volume) {
  // The option text is stored whole for each device: "/I /P5500 /V",
  // "/S /P5500 /V", or " /P5500 /V" after "/" and the port.
  std::string options;
  switch (device) {
    case PlayDevice::kInternalSpeaker:
      // Each case gives the same layout PlayCommandTail builds, with the volume appended after "
      // /V" below.
      options = std::string("/I /P").append(DecimalText(rate_hz)).append(" /V");
      break;
    case PlayDevice::kSoundBlaster:
      options = std::string("/S /P").append(DecimalText(rate_hz)).append(" /V");
      break;
    case PlayDevice::kExternalPort:
      options = std::string("/").append(DecimalText(port)).append(" /P").append(DecimalText(rate_hz)).append(" /V");
      break;
  }
  std::string tail(kTailStart);
  tail += TailName(file_name) + " " + options + DecimalText(volume) + std::string(kToNullDevice);
  return {tail, file_name};
}

EditorCommand EditCommandTail(const std::string& file_name, bool monochrome, std::uint8_t volume) {
  std::string tail(kTailStart);
  tail += TailName(file_name) + (monochrome ? " /M /V" : " /V") + DecimalText(volume) + std::string(kToNullDevice);
  return {tail, file_name};
}

std::optional<ProgramLaunch> LaunchOf(const EditorCommand& command, const std::string& editor_path) {
  // Matching the unpadded name keeps a name with blanks as one argument; the blanks TailName pads
  // after it are left to SplitAtBlanks.
  const std::string head = std::string(kTailStart) + command.file_name;
  if (command.file_name.empty() || !command.tail.starts_with(head)) return std::nullopt;
  std::string_view switches = std::string_view(command.tail).substr(head.size());
  ProgramLaunch launch;
  launch.program = editor_path;
  if (switches.ends_with(kToNullDevice)) {
    switches.remove_suffix(kToNullDevice.size());
    launch.output_to_null = true;
  }
  launch.args.push_back(command.file_name);
  // For example, name "A.SND", Sound Blaster, 11000 Hz and volume 8 give " /c tov A.SND", then
  // blanks, then "/S /P11000 /V8 > NUL". The suffix is removed and output_to_null is set, leaving
  // the args "A.SND", "/S", "/P11000" and "/V8".
  for (std::string& word : SplitAtBlanks(switches)) launch.args.push_back(std::move(word));
  return launch;
}

}  // namespace vantov
