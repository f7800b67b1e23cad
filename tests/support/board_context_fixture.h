// Unit-test fixture: hardware access initialised against the display
// driver stand-in and a board context made current for the test, with its
// register shadow and command-buffer words as board context creation sets them.
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include "board/command_buffer.h"
#include "board/hardware_access.h"
#include "board/register_shadow.h"
#include "context_stand_in.h"
#include "packet_decoder.h"
#include "register_image.h"
#include "scratch.h"

class BoardContextTest : public ::testing::Test {
 protected:
  // Runs before hardware access is initialised: display driver settings,
  // environment.
  virtual void configure() {}

  void SetUp() override {
    resetHostStandIns();
    configure();
    ASSERT_TRUE(__glInitHardwareAccess());
    stand_ = std::make_unique<ContextStandIn>();
    ctx = stand_->ctx;
    __glInitBoardContextState(ctx);
    HostBoardTestClearCalls();
  }

  void TearDown() override {
    __glReleaseCommandBuffer(ctx);
    stand_.reset();
    __glShutdownHardwareAccess();
    EXPECT_EQ(HostBoardTestViolations(), std::vector<std::string>{});
    EXPECT_EQ(HostBoardTestBuffersOut(), 0);
    EXPECT_EQ(hardwareAccessRefs, 0);
    resetHostStandIns();
  }

  std::vector<BoardCallRecord> calls() const { return HostBoardTestCalls(); }
  std::vector<DecodedSubmission> submissions() const { return decodeSubmissions(HostBoardTestCalls()); }

  // Reserves and fills `words` words with a recognisable run.
  uint32_t* reserve(uint32_t words, uint32_t first) {
    uint32_t* at = __glReserveCommandSpace(ctx, words);
    for (uint32_t i = 0; i < words; ++i) at[i] = first + i;
    return at;
  }

  RenderingContext* ctx = nullptr;

 private:
  std::unique_ptr<ContextStandIn> stand_;
};

