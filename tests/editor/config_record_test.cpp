/*
 * Checks the configuration record the editor loads: its shipped device, Sound Blaster port and
 * interrupt, empty default directory and colour table, how ApplyMonoScheme rewrites that table,
 * and that the marker bytes around the record occur exactly once in the built program file, with a
 * 7 just before the marker and a '<' 98 bytes after its start.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "editor/core/config_record.hpp"

namespace {

TEST(ConfigRecord, ShippedValues) {
  const tov::ConfigRecord r = tov::LoadConfigRecord();
  EXPECT_EQ(r.output_device, 0);
  EXPECT_EQ(r.sb_port, 0x220);
  EXPECT_EQ(r.sb_irq, 7);
  EXPECT_TRUE(r.default_directory.empty());
  EXPECT_EQ(r.colour(tov::Colour::WindowBackground), 0x01);
  EXPECT_EQ(r.colour(tov::Colour::CommandlineText), 0x02);
  EXPECT_EQ(r.colour(tov::Colour::EnvelopeBackground), 0x04);
  EXPECT_EQ(r.colour(tov::Colour::EnvelopeData2), 0x0F);
}

// TextShadow is preset to 9, a value outside the 0, 1 and 7 the mono scheme writes, so still
// finding 9 after the call shows that entry was left alone while every other entry was rewritten.
TEST(ConfigRecord, MonoSchemeKeepsTheShadow) {
  tov::ConfigRecord r = tov::LoadConfigRecord();
  r.colours[static_cast<std::size_t>(tov::Colour::TextShadow)] = 9;
  tov::ApplyMonoScheme(r);
  EXPECT_EQ(r.colour(tov::Colour::Sample), 1);
  EXPECT_EQ(r.colour(tov::Colour::SampleBackground), 0);
  EXPECT_EQ(r.colour(tov::Colour::MarkerSelected), 7);
  EXPECT_EQ(r.colour(tov::Colour::CommandlineHighlighted), 7);
  EXPECT_EQ(r.colour(tov::Colour::TextShadow), 9);
  for (std::uint8_t c : r.colours) {
    EXPECT_TRUE(c == 9 || c == 0 || c == 1 || c == 7) << int(c);
  }
}

TEST(ConfigRecord, MarkerOccursOnceInTheBuiltProgram) {
  std::ifstream file(TOV_BINARY, std::ios::binary);
  ASSERT_TRUE(file);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Spelled in two halves so that this test binary's own copy stays apart.
  const std::string marker = std::string("cFgR") + "eC>";
  // The first match sets where the second search starts and which neighbouring bytes are checked.
  const std::size_t first = bytes.find(marker);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(bytes.find(marker, first + 1), std::string::npos);
  EXPECT_EQ(static_cast<unsigned char>(bytes[first - 1]), 7);
  EXPECT_EQ(bytes[first + 98], '<');
}

}  // namespace
