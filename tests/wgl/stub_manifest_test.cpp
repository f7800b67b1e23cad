// The slots of the tables a real context installs that still hold stubs,
// against the lists beside this file (one slot name a line, # comments), and the
// families of weak defaults, each standing in whole or replaced whole. A
// command whose entry is misnamed stays a stub without a word; here it shows.
#include <fstream>
#include <map>
#include <set>
#include <string>
#include "window_test_fixture.h"
#include "../../include/weak_default_report.h"

namespace {
const char* const kSlotNames[] = {
#define GL_SLOT(n, R, name, Short, P, A) #name,
#include "../../include/gl_slots.def"
#undef GL_SLOT
};
static_assert(sizeof kSlotNames / sizeof kSlotNames[0] == kGlSlotCount);

using Names = std::set<std::string>;

Names listedIn(const std::string& file) {
  std::ifstream in(std::string(KORVEL_SOURCE_DIR) + "/tests/wgl/" + file);
  EXPECT_TRUE(in) << "cannot read tests/wgl/" << file;
  Names names;
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(" \t\r") + 1);
    if (!line.empty() && line[0] != '#') names.insert(line);
  }
  return names;
}

Names stubSlotsOf(const ContextDispatchTable* table, const ContextDispatchTable* stubs) {
  Names names;
  for (uint32_t n = 0; n < kGlSlotCount; ++n)
    if (dispatchSlotArray(table)[n] == dispatchSlotArray(stubs)[n]) names.insert(kSlotNames[n]);
  return names;
}

std::string joined(const Names& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

Names minus(const Names& a, const Names& b) {
  Names d;
  for (const std::string& n : a)
    if (!b.count(n)) d.insert(n);
  return d;
}

// Every difference between the stubs found and the list, with the fix.
void expectStubsAsListed(const Names& stubs, const std::string& file, const std::string& table) {
  const Names listed = listedIn(file);
  const Names unknown = minus(listed, Names(std::begin(kSlotNames), std::end(kSlotNames)));
  EXPECT_TRUE(unknown.empty()) << file << " names slots the procedure table does not have: " << joined(unknown);
  const Names unlisted = minus(stubs, listed);
  EXPECT_TRUE(unlisted.empty()) << "slots of the " << table << " that hold a stub but are not listed in " << file
                                << " (is an entry misnamed?): " << joined(unlisted);
  const Names built = minus(minus(listed, stubs), unknown);
  EXPECT_TRUE(built.empty()) << "slots of the " << table << " that hold real entries but are still listed in " << file
                             << " (take their lines off): " << joined(built);
}

class StubManifest : public WindowSystemTest {
 protected:
  // Makes a context current on a memory DC (false) or a window (true) and
  // returns the table DrvSetContext gave.
  const ContextDispatchTable* currentTable(bool window) {
    HDC dc = window ? formattedWindowDc() : makeMemoryDc(32, 16, 16);
    if (!window) {
      EXPECT_TRUE(HostSetPixelFormat(dc, 1, nullptr));
    }
    handle_ = create(dc);
    return set(dc, handle_);
  }
  void TearDown() override {
    if (handle_) {
      EXPECT_TRUE(release(handle_));
      EXPECT_TRUE(remove(handle_));
    }
    WindowSystemTest::TearDown();
  }
  const ContextDispatchTable* stubs() { return static_cast<const ContextDispatchTable*>(stubTable()); }
  const ContextDispatchTable* listCompileTable() {
    return entry<const ContextDispatchTable* (*)()>("__wglTestListCompileTable")();
  }

 private:
  DHGLRC handle_ = 0;
};

TEST_F(StubManifest, TheImmediateTableOfAMemoryDcHoldsStubsInExactlyTheListedSlots) {
  const ContextDispatchTable* table = currentTable(false);
  ASSERT_NE(table, nullptr);
  expectStubsAsListed(stubSlotsOf(table, stubs()), "stub_slots.txt", "immediate table");
}

TEST_F(StubManifest, TheImmediateTableOfAWindowHoldsStubsInExactlyTheListedSlots) {
  const ContextDispatchTable* table = currentTable(true);
  ASSERT_NE(table, nullptr);
  expectStubsAsListed(stubSlotsOf(table, stubs()), "stub_slots.txt", "immediate table");
}

TEST_F(StubManifest, TheListCompileTableHoldsStubsInExactlyTheListedSlots) {
  ASSERT_NE(currentTable(false), nullptr);
  const ContextDispatchTable* table = listCompileTable();
  ASSERT_NE(table, nullptr);
  expectStubsAsListed(stubSlotsOf(table, stubs()), "list_compile_stub_slots.txt", "list-compile table");
}

// A family replaced in part leaves its other defaults working on records the
// new part keeps differently; the whole family goes at once.
TEST_F(StubManifest, EveryFamilyOfWeakDefaultsStandsInWholeOrIsReplacedWhole) {
  uint32_t count = 0;
  const WeakDefaultMember* members = entry<const WeakDefaultMember* (*)(uint32_t*)>("__wglTestWeakDefaults")(&count);
  // Every part is built now: no family may be left half-replaced, and none
  // is left at all unless a new one is listed.
  ASSERT_TRUE(members != nullptr || count == 0);
  std::map<std::string, std::pair<Names, Names>> families;   // defaults, replaced
  for (uint32_t i = 0; i < count; ++i) {
    auto& [defaults, replaced] = families[members[i].family];
    (members[i].linked == members[i].weakDefault ? defaults : replaced).insert(members[i].procedure);
  }
  for (const auto& [family, members] : families) {
    const auto& [defaults, replaced] = members;
    EXPECT_TRUE(defaults.empty() || replaced.empty())
        << "the weak defaults of " << family << " are partly replaced: " << joined(replaced)
        << " have their own definitions while " << joined(defaults) << " are still the defaults";
  }
}
}  // namespace
