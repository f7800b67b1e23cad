// What the pixel path does when memory runs out: a refused map keeps the old
// one, a row too wide for the runner's buffers transfers nothing.
#include "pixel_harness.h"

namespace {
// A global because the allocation hook is a plain function without state of its own. It is cleared
// before and after each test so that a failure can't reach the next one.
bool failAllocations = false;
void* maybeAlloc(RenderingContext*, size_t bytes) { return failAllocations ? nullptr : std::malloc(bytes); }

class AllocationFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    failAllocations = false;
    h_->imports.allocMemory = maybeAlloc;
    // Runs after the hook is installed and while it still succeeds, so the tables come from malloc
    // and can be freed with std::free. The map names are consecutive.
    for (GLenum map = GL_PIXEL_MAP_I_TO_I; map <= GL_PIXEL_MAP_A_TO_A; ++map) __glAllocPixelMap(h_.get(), map);
  }
  void TearDown() override { failAllocations = false; }
  PixelHarness h_;
};

TEST_F(AllocationFailures, AMapThatCannotBeAllocatedKeepsTheOldOne) {
  const GLfloat values[2] = {0.25f, 0.5f};
  glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 2, values);
  ASSERT_EQ(h_->errorCode, 0u);
  // Cleared so that the check below shows that neither refused map marked any state as changed.
  h_->dirtyBits = 0;
  failAllocations = true;
  const GLfloat other[4] = {1, 1, 1, 1};
  glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 4, other);
  EXPECT_EQ(h_->errorCode, GLenum(GL_OUT_OF_MEMORY));
  h_->errorCode = 0;
  glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 0, nullptr);
  EXPECT_EQ(h_->errorCode, GLenum(GL_OUT_OF_MEMORY));
  EXPECT_EQ(h_->dirtyBits, 0u);
  const PixelMap& m = h_->pixelMaps[GL_PIXEL_MAP_R_TO_R - GL_PIXEL_MAP_I_TO_I];
  ASSERT_EQ(m.mapSize, 2);
  EXPECT_EQ(static_cast<const GLfloat*>(m.mapTable)[1], 0.5f);
}

TEST_F(AllocationFailures, AMapWithoutATableReadsAsOneEntryOfZero) {
  PixelMap& m = h_->pixelMaps[0];   // I_TO_I
  std::free(m.mapTable);
  m.mapTable = nullptr;
  m.mapSize = 0;
  GLuint values[2] = {7, 7};
  glGetPixelMapuiv(GL_PIXEL_MAP_I_TO_I, values);
  EXPECT_EQ(values[0], 0u);
  // Only one entry is written; the second keeps its 7.
  EXPECT_EQ(values[1], 7u);
}

TEST_F(AllocationFailures, ARowWiderThanTheBuffersTransfersNothingWithoutScratch) {
  h_.resize(2100, 2);
  h_.setRaster(0.0f, 0.0f);
  std::vector<GLfloat> image(2100 * 4, 0.5f);
  failAllocations = true;
  __glDrawPixelsGeneric(h_.get(), 2100, 1, GL_RGBA, GL_FLOAT, image.data(), 0);
  EXPECT_EQ(h_->errorCode, GLenum(GL_OUT_OF_MEMORY));
  EXPECT_EQ(h_.storedRows, 0);
  failAllocations = false;
  h_->errorCode = 0;
  // The same call with memory available stores its row, so the earlier failure came from the
  // refused buffer alone.
  __glDrawPixelsGeneric(h_.get(), 2100, 1, GL_RGBA, GL_FLOAT, image.data(), 0);
  EXPECT_EQ(h_->errorCode, 0u);
  EXPECT_EQ(h_.storedRows, 1);
}
}  // namespace
