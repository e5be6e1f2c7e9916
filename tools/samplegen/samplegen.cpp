// samplegen: synthesises the example sounds bundled with the editor and
// writes them, in the file layouts the editor reads, into a directory:
//
//   DEMO.SND   raw unsigned 8-bit, 11000 Hz   a three-note chime
//   DRUM.SND   raw unsigned 8-bit, 11000 Hz   a decaying drum
//   SYNTH.SND  QMV, signed, loop on, 11000 Hz a synth tone with a sustain loop
//   SWEEP.SND  IFF 8SVX, signed, 9000 Hz      a rising sweep
//   BELL.SND   voice file, 8000 Hz            a bell
//   ZAP.SND    ZALIK, 8281 Hz                 a falling laser zap
//   vantov.dat the shell's description file for them
//
// Only integer arithmetic is used, so every machine makes the same bytes.
//
// Usage: samplegen DIR
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Samples = std::vector<int>;  // -127..127, 0 = silence

// Phase is a 32-bit fraction of a cycle.
std::uint32_t PhaseStep(std::uint32_t frequency_hz, std::uint32_t rate_hz) {
  return static_cast<std::uint32_t>((std::uint64_t{frequency_hz} << 32) / rate_hz);
}

// Sine of a phase scaled to +-amplitude, by the rational approximation
// sin(x) ~ 16 q / (5 N^2 - 4 q) with q = p (N - p) over each half cycle of N steps.
int Sine(std::uint32_t phase, int amplitude) {
  constexpr std::int64_t kHalf = 1 << 15;
  const std::int64_t p = (phase >> 16) & (kHalf - 1);
  const std::int64_t q = p * (kHalf - p);
  const std::int64_t value = amplitude * 16 * q / (5 * kHalf * kHalf - 4 * q);
  return static_cast<int>((phase & 0x80000000u) ? -value : value);
}

// A repeatable noise source (linear congruential generator).
class Noise {
 public:
  int Next(int amplitude) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 24) & 0xFF) * amplitude / 128 - amplitude;
  }

 private:
  std::uint32_t state_ = 0x1234567u;
};

// An exponential decay in 16.16 fixed point: multiplied by `factor` / 65536 per sample.
class Decay {
 public:
  explicit Decay(std::uint32_t factor) : factor_(factor) {}
  int Apply(int value) {
    const int out = static_cast<int>(std::int64_t{value} * level_ >> 16);
    level_ = static_cast<std::uint32_t>(std::uint64_t{level_} * factor_ >> 16);
    return out;
  }

 private:
  std::uint32_t factor_;
  std::uint32_t level_ = 1u << 16;
};

int Clip(int v) { return v < -127 ? -127 : (v > 127 ? 127 : v); }

Samples Chime() {
  constexpr std::uint32_t kRate = 11000;
  const std::uint32_t notes[] = {523, 659, 784};
  Samples out;
  for (std::uint32_t note : notes) {
    std::uint32_t phase = 0, overtone = 0;
    Decay decay(65520);
    for (int i = 0; i < 4400; ++i) {
      phase += PhaseStep(note, kRate);
      overtone += PhaseStep(note * 2, kRate);
      out.push_back(Clip(decay.Apply(Sine(phase, 90) + Sine(overtone, 25))));
    }
  }
  return out;
}

Samples Drum() {
  constexpr std::uint32_t kRate = 11000;
  Samples out;
  Noise noise;
  Decay body(65510), snap(65000);
  std::uint32_t phase = 0;
  for (int i = 0; i < 4400; ++i) {
    const std::uint32_t frequency = 60 + 140 * 4400u / (4400u + 40u * static_cast<std::uint32_t>(i));
    phase += PhaseStep(frequency, kRate);
    out.push_back(Clip(body.Apply(Sine(phase, 90)) + snap.Apply(noise.Next(36))));
  }
  return out;
}

// A tone of 220 Hz: exactly 50 samples per cycle at 11000 Hz, so the loop
// over whole cycles joins without a click.
constexpr int kSynthLoopBegin = 2000;
constexpr int kSynthLoopEnd = 3000;
Samples Synth() {
  constexpr std::uint32_t kRate = 11000;
  Samples out;
  std::uint32_t phase = 0;
  for (int i = 0; i < 4000; ++i) {
    phase += PhaseStep(220, kRate);
    const int attack = i < 500 ? i * 100 / 500 : 100;
    const int saw = static_cast<int>(phase >> 25) - 64;  // -64..63
    out.push_back(Clip((Sine(phase, 70) + saw) * attack / 100));
  }
  return out;
}

Samples Sweep() {
  constexpr std::uint32_t kRate = 9000;
  constexpr int kLength = 9000;
  Samples out;
  std::uint32_t phase = 0;
  for (int i = 0; i < kLength; ++i) {
    phase += PhaseStep(150 + 1850u * static_cast<std::uint32_t>(i) / kLength, kRate);
    const int fade = i > kLength - 900 ? (kLength - i) * 100 / 900 : 100;
    out.push_back(Clip(Sine(phase, 100) * fade / 100));
  }
  return out;
}

Samples Bell() {
  constexpr std::uint32_t kRate = 8000;
  Samples out;
  std::uint32_t a = 0, b = 0, c = 0;
  Decay low(65530), high(65500);
  for (int i = 0; i < 12000; ++i) {
    a += PhaseStep(440, kRate);
    b += PhaseStep(1187, kRate);
    c += PhaseStep(2093, kRate);
    out.push_back(Clip(low.Apply(Sine(a, 70)) + high.Apply(Sine(b, 35) + Sine(c, 20))));
  }
  return out;
}

Samples Zap() {
  constexpr std::uint32_t kRate = 8281;
  Samples out;
  std::uint32_t phase = 0;
  Decay decay(65480);
  for (int i = 0; i < 3000; ++i) {
    phase += PhaseStep(2400 - 2200u * static_cast<std::uint32_t>(i) / 3000, kRate);
    const int square = (phase & 0x80000000u) ? 100 : -100;
    out.push_back(Clip(decay.Apply(square)));
  }
  return out;
}

using Bytes = std::vector<std::uint8_t>;

Bytes Unsigned(const Samples& s) {
  Bytes out;
  for (int v : s) out.push_back(static_cast<std::uint8_t>(v + 128));
  return out;
}

Bytes Signed(const Samples& s) {
  Bytes out;
  for (int v : s) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

void Append(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
void AppendLe16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void AppendBe32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void AppendBe16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// QMV: "QMV", rate, flags (01h loop, 80h signed), loop begin and end when
// the loop is on, then the bytes.
Bytes Qmv(const Samples& s, std::uint16_t rate, int loop_begin, int loop_end) {
  Bytes out;
  Append(out, "QMV");
  AppendLe16(out, rate);
  AppendLe16(out, 0x81);
  AppendLe16(out, static_cast<std::uint32_t>(loop_begin));
  AppendLe16(out, static_cast<std::uint32_t>(loop_end));
  const Bytes data = Signed(s);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// IFF 8SVX: FORM with a VHDR chunk (one-shot, rate, one octave, no
// compression, full volume) and a BODY of signed bytes, padded to even length.
Bytes Iff8svx(const Samples& s, std::uint16_t rate) {
  Bytes vhdr;
  AppendBe32(vhdr, static_cast<std::uint32_t>(s.size()));  // one-shot samples
  AppendBe32(vhdr, 0);                                     // repeat samples
  AppendBe32(vhdr, 0);                                     // samples per high cycle
  AppendBe16(vhdr, rate);
  vhdr.push_back(1);  // octaves
  vhdr.push_back(0);  // no compression
  AppendBe32(vhdr, 0x10000);  // volume 1.0 in 16.16
  Bytes body = Signed(s);
  const bool pad = body.size() % 2 != 0;

  Bytes out;
  Append(out, "FORM");
  AppendBe32(out, static_cast<std::uint32_t>(4 + 8 + vhdr.size() + 8 + body.size() + (pad ? 1 : 0)));
  Append(out, "8SVX");
  Append(out, "VHDR");
  AppendBe32(out, static_cast<std::uint32_t>(vhdr.size()));
  out.insert(out.end(), vhdr.begin(), vhdr.end());
  Append(out, "BODY");
  AppendBe32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (pad) out.push_back(0);
  return out;
}

// Voice file: the 26-byte file header, one sound-data block (type 1: length,
// time constant, 8-bit unpacked) with unsigned bytes, and the terminator.
Bytes VoiceFile(const Samples& s, std::uint32_t rate) {
  Bytes out;
  Append(out, "Creative Voice File");
  out.push_back(0x1A);
  AppendLe16(out, 26);      // header size
  AppendLe16(out, 0x010A);  // version 1.10
  AppendLe16(out, ~0x010Au + 0x1234u);  // check word: complement of the version plus 1234h
  const Bytes data = Unsigned(s);
  const std::uint32_t block = static_cast<std::uint32_t>(data.size()) + 2;
  out.push_back(1);
  out.push_back(static_cast<std::uint8_t>(block));
  out.push_back(static_cast<std::uint8_t>(block >> 8));
  out.push_back(static_cast<std::uint8_t>(block >> 16));
  out.push_back(static_cast<std::uint8_t>(256 - 1000000 / rate));  // time constant
  out.push_back(0);  // 8-bit, not packed
  out.insert(out.end(), data.begin(), data.end());
  out.push_back(0);  // terminator block
  return out;
}

// ZALIK: "ZALIK", 27 header bytes, then bytes that the reader multiplies by
// 4: each sample keeps its top six bits.
Bytes Zalik(const Samples& s) {
  Bytes out;
  Append(out, "ZALIK");
  out.resize(32, 0);
  for (std::uint8_t u : Unsigned(s)) out.push_back(static_cast<std::uint8_t>(u >> 2));
  return out;
}

// One description line: the name in columns 1..12, the rate field for the
// shell's Play, then the text shown in its list (at most 34 characters).
std::string DescriptionLine(const std::string& name, int rate, const std::string& text) {
  std::string line = name;
  line.resize(12, ' ');
  return line + "/P" + std::to_string(rate) + " ; " + text + "\r\n";
}

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: samplegen DIR\n");
    return 2;
  }
  const std::filesystem::path dir(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);

  std::string descriptions;
  descriptions += DescriptionLine("BELL.SND", 8000, "Bell (voice file)");
  descriptions += DescriptionLine("DEMO.SND", 11000, "Chime, three notes (raw)");
  descriptions += DescriptionLine("DRUM.SND", 11000, "Decaying drum (raw)");
  descriptions += DescriptionLine("SWEEP.SND", 9000, "Rising sweep (IFF 8SVX)");
  descriptions += DescriptionLine("SYNTH.SND", 11000, "Synth tone with loop (QMV)");
  descriptions += DescriptionLine("ZAP.SND", 8281, "Laser zap (ZALIK)");

  const bool ok = WriteFile(dir / "DEMO.SND", Unsigned(Chime())) && WriteFile(dir / "DRUM.SND", Unsigned(Drum())) &&
                  WriteFile(dir / "SYNTH.SND", Qmv(Synth(), 11000, kSynthLoopBegin, kSynthLoopEnd)) &&
                  WriteFile(dir / "SWEEP.SND", Iff8svx(Sweep(), 9000)) &&
                  WriteFile(dir / "BELL.SND", VoiceFile(Bell(), 8000)) && WriteFile(dir / "ZAP.SND", Zalik(Zap())) &&
                  WriteFile(dir / "vantov.dat", Bytes(descriptions.begin(), descriptions.end()));
  if (!ok) {
    std::fprintf(stderr, "samplegen: cannot write into %s\n", dir.string().c_str());
    return 1;
  }
  return 0;
}
