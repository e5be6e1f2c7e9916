// The sound list: order, duplicates, the first-letter search and the window.
#include "shell/sound_list.hpp"

#include <gtest/gtest.h>

namespace vantov {
namespace {

// Builds an entry the way a description file would: the name is padded to 12 columns, the given
// text becomes the description, and the entry is marked as coming from the file.
SoundEntry Described(const std::string& file, const std::string& description) {
  SoundEntry entry;
  entry.file_name = file;
  entry.name = PadRight(file, 12);
  entry.description = description;
  entry.from_description_file = true;
  return entry;
}

// Collects file names in list order, so a whole ordering can be checked with one comparison.
std::vector<std::string> FilesOf(const SoundList& list) {
  std::vector<std::string> files;
  for (const SoundEntry& e : list.entries()) files.push_back(e.file_name);
  return files;
}

// These are the date and time words that the text rules tests show as 06/05/1991 10:06:00.
constexpr DosTimeStamp kStamp{0x16C5, 0x50C0};

// A scanned entry's description is its 12-column name, three blanks and the 19-character date
// text, which makes 34 characters.
TEST(ShellSoundList, ADotSortsBeforeALetter) {
  SoundList list;
  list.Insert(ScannedEntry("AB.SND", kStamp));
  list.Insert(ScannedEntry("A.SND", kStamp));
  EXPECT_EQ(FilesOf(list), (std::vector<std::string>{"A.SND", "AB.SND"}));
  EXPECT_EQ(list[0].description, "A.SND          06/05/1991 10:06:00");
  EXPECT_EQ(list[0].description.size(), 34u);
}

// Insert refuses a file name that is already listed, so a scan after the description file adds
// only new files.
TEST(ShellSoundList, ADescribedFileIsNotListedAgainByTheScan) {
  SoundList list;
  EXPECT_TRUE(list.Insert(Described("BELL.SND", "A bell")));
  EXPECT_FALSE(list.Insert(ScannedEntry("BELL.SND", kStamp)));
  EXPECT_TRUE(list.Insert(ScannedEntry("ZAP.SND", kStamp)));
  EXPECT_EQ(FilesOf(list), (std::vector<std::string>{"BELL.SND", "ZAP.SND"}));
}

// B.SND stays ahead of A.SND, so equal descriptions keep their insertion order. An empty
// description is refused except for the first entry.
TEST(ShellSoundList, EqualDescriptionsKeepTheirOrderAndEmptyOnesOnlyComeFirst) {
  SoundList list;
  EXPECT_TRUE(list.Insert(Described("FIRST.SND", "")));  // the first entry, whatever its text
  EXPECT_TRUE(list.Insert(Described("B.SND", "Same")));
  EXPECT_TRUE(list.Insert(Described("A.SND", "Same")));
  EXPECT_FALSE(list.Insert(Described("C.SND", "")));
  EXPECT_EQ(FilesOf(list), (std::vector<std::string>{"FIRST.SND", "B.SND", "A.SND"}));
}

TEST(ShellSoundList, FirstLetterSearchWrapsAndStopsAtTheCurrentEntry) {
  SoundList list;
  // Entries are kept sorted by description. The search begins after the current index and wraps
  // round.
  for (const char* d : {"Bell", "Drum", "Dog", "zap"}) list.Insert(Described(std::string(d) + ".SND", d));
  // Order: Bell, Dog, Drum, zap.
  EXPECT_EQ(list.FindByFirstLetter(0, 'D'), 1u);
  EXPECT_EQ(list.FindByFirstLetter(1, 'D'), 2u);  // the current entry matches too: the next one is taken
  EXPECT_EQ(list.FindByFirstLetter(2, 'D'), 1u);  // wrapping past the end
  EXPECT_EQ(list.FindByFirstLetter(1, 'B'), 0u);
  EXPECT_FALSE(list.FindByFirstLetter(0, 'B'));   // the only match is current
  EXPECT_FALSE(list.FindByFirstLetter(0, 'Z'));   // compared exactly: "zap" is not found
}

// Both figures fit the byte count less 1024, shown in K with one decimal: 15872 gives 14.5K and
// 1024 gives 0.0K.
TEST(ShellSoundList, ThePoolTakes256EntriesAndTheFigureShowsWhatIsLeft) {
  EXPECT_EQ(MemoryRemainingText(15872), "14.5K ");
  EXPECT_EQ(MemoryRemainingText(1024), "0.0K ");
  SoundList list;
  int taken = 0;
  // Each bool result adds 0 or 1, so taken counts accepted entries. Distinct descriptions mean
  // only the 256-entry pool refuses any.
  for (int i = 0; i < 300; ++i) taken += list.Insert(Described(std::string("F").append(std::to_string(i)), std::string("D").append(std::to_string(i))));
  EXPECT_EQ(taken, 256);
  EXPECT_TRUE(list.PoolFull());
}

TEST(ShellSoundList, LongNamesAreShownCutButKeptWhole) {
  // A name longer than 12 characters is shown as its first 11 plus '~', while file_name keeps the
  // full text.
  const SoundEntry entry = ScannedEntry("x;touch PWNED.snd", kStamp);
  EXPECT_EQ(entry.file_name, "x;touch PWNED.snd");
  EXPECT_EQ(entry.name, "x;touch PWN~");
  EXPECT_EQ(entry.description, "x;touch PWN~   06/05/1991 10:06:00");
}

TEST(ShellSoundList, TheHighlightSitsInTheNinthRowOnceItHasEightPredecessors) {
  // The top stays at 0 up to index 8, then trails the index by 8, so 19 gives 11.
  EXPECT_EQ(TopEntryFor(0), 0u);
  EXPECT_EQ(TopEntryFor(7), 0u);
  EXPECT_EQ(TopEntryFor(8), 0u);
  EXPECT_EQ(TopEntryFor(19), 11u);  // with 20 entries, the last: entries 12..20 in rows 7..15
}

}  // namespace
}  // namespace vantov
