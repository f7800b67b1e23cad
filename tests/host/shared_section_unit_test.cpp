// The shared section stand-in: zero for the first process that maps it, kept
// for a process that maps it again while its first view is open, and zero
// again when the only process named in the file is one that ended and whose
// id the system has handed to the process mapping it now.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include "host/shared_section.h"

namespace {

class SharedSection : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* inherited = std::getenv("KORVEL_SHARED_SECTION_DIR");
    if (inherited) saved = inherited;
    dir = std::filesystem::temp_directory_path() / ("korvel-section-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setenv("KORVEL_SHARED_SECTION_DIR", dir.c_str(), 1);
  }
  void TearDown() override {
    if (saved.empty()) unsetenv("KORVEL_SHARED_SECTION_DIR");
    else setenv("KORVEL_SHARED_SECTION_DIR", saved.c_str(), 1);
    std::filesystem::remove_all(dir);
  }
  // The file of a section left by an ended process `pid`: its attacher
  // slots (64 process ids, 256 bytes) and then the data.
  void leaveSectionOf(int32_t pid, const char* name, uint8_t fill, size_t bytes) {
    std::vector<int32_t> slots(64, 0);
    slots[0] = pid;
    std::ofstream out(dir / (std::string("korvel-section-") + name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(slots.data()), 256);
    const std::vector<char> data(bytes, char(fill));
    out.write(data.data(), std::streamsize(bytes));
  }
  std::filesystem::path dir;
  std::string saved;
};

TEST_F(SharedSection, ASecondViewOfTheSameProcessSeesTheFirstOnesData) {
  auto* first = static_cast<uint8_t*>(HostMapSharedSection("twice", 16));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first[3], 0);
  first[3] = 7;
  auto* second = static_cast<uint8_t*>(HostMapSharedSection("twice", 16));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second[3], 7);
  HostUnmapSharedSection(second);
  HostUnmapSharedSection(first);
  auto* again = static_cast<uint8_t*>(HostMapSharedSection("twice", 16));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again[3], 0) << "no view was open: the section starts afresh";
  HostUnmapSharedSection(again);
}

TEST_F(SharedSection, AnEndedProcessWhoseIdCameBackLeavesNoData) {
  leaveSectionOf(static_cast<int32_t>(getpid()), "reused", 0x5A, 16);
  auto* data = static_cast<uint8_t*>(HostMapSharedSection("reused", 16));
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(data[i], 0) << i;
  HostUnmapSharedSection(data);
}

TEST_F(SharedSection, ALiveProcessKeepsItsData) {
  leaveSectionOf(static_cast<int32_t>(getppid()), "live", 0x5A, 16);
  auto* data = static_cast<uint8_t*>(HostMapSharedSection("live", 16));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[0], 0x5A);
  HostUnmapSharedSection(data);
}

}  // namespace
