// The fan and polygon array procedures and the core batch renderers.
#include "recorder.h"

namespace {
using namespace geometry_test;

// A later batch holds up to 38 records, 36 new elements and two carried over, so 40 are enough.
VertexRecord arrayRecords[40];
std::vector<int> batchSizes;

// Element e becomes a record known as e, inside the view volume.
void fetchElements(RenderingContext* ctx, int32_t firstSlot, int32_t firstElement, int32_t count,
                   const uint32_t* indices) {
  for (int32_t i = 0; i < count; ++i) {
    VertexRecord& r = ctx->arrayBuffer[firstSlot + i];
    // Clears what an earlier batch left in the slot, such as clip codes or a changed colour
    // pointer.
    r = VertexRecord{};
    r.objCoords[0] = float(indices ? indices[firstElement + i] : uint32_t(firstElement + i));
    r.vertexFlags = kVertexCoords3 | kVertexWindowDone | kVertexEdgeFlag;
    r.colorPtr = r.frontColor;
  }
}

// Notes the size and passes the batch on to the real renderer, so a test can check both the split
// and the triangles.
void recordFanBatch(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                    const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd) {
  batchSizes.push_back(count);
  __glRenderFanBatch(ctx, firstSlot, centre, count, indices, rangeFirst, rangeEnd);
}

void recordPolygonBatch(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                        const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd) {
  batchSizes.push_back(count);
  __glRenderPolygonBatch(ctx, firstSlot, centre, count, indices, rangeFirst, rangeEnd);
}

class Batches : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    recorded.clear();
    batchSizes.clear();
    ctx->arrayBuffer = arrayRecords;
    ctx->arrayBatchSize = 36;
    // With this value the procedures fetch through runArrayBatches; tests that set it to 0 fill
    // the records themselves first.
    ctx->arrayFlags = 0x2;
    ctx->runArrayBatches = fetchElements;
    ctx->renderFanBatch = recordFanBatch;
    ctx->renderPolygonBatch = recordPolygonBatch;
    ctx->drawTriangleProc = recordTriangle;
  }
};

TEST_F(Batches, FanOf100ElementsDrawsIn3Batches) {
  __glDrawArraysTriangleFan(ctx, 0, 100, nullptr);
  // The first batch takes 36 elements. Each later one adds the centre and the previous element to
  // its new ones: 36 + 2 = 38, then the last 28 + 2 = 30. The fan therefore continues across the
  // joins, and 100 elements give 98 triangles.
  EXPECT_EQ(batchSizes, (std::vector<int>{36, 38, 30}));
  ASSERT_EQ(recorded.size(), 98u);
  for (int k = 0; k < 98; ++k)
    EXPECT_EQ(recorded[size_t(k)], "0," + std::to_string(k + 1) + "," + std::to_string(k + 2) + "/111/p" +
                                       std::to_string(k + 2));
  __glDrawArraysTriangleFan(ctx, 0, 2, nullptr);
  EXPECT_EQ(recorded.size(), 98u);
}

// Only the polygon's outline keeps edge flags, across batches too.
TEST_F(Batches, PolygonKeepsOnlyItsOwnEdges) {
  __glDrawArraysPolygon(ctx, 10, 80, nullptr);
  ASSERT_EQ(recorded.size(), 78u);
  EXPECT_EQ(recorded.front(), "10,11,12/110/p10");
  // Only the middle flag is set, the edge between two successive outer vertices. The lines to
  // vertex 10 are real edges only in the first and last triangles, and a batch join must not add
  // another.
  for (size_t k = 1; k + 1 < recorded.size(); ++k) EXPECT_EQ(recorded[k].substr(recorded[k].find('/')), "/010/p10");
  EXPECT_EQ(recorded.back(), "10,88,89/011/p10");
}

TEST_F(Batches, ArraysInPlaceAreOneBatchThroughTheIndexList) {
  ctx->arrayFlags = 0;
  fetchElements(ctx, 0, 0, 6, nullptr);
  const uint32_t indices[4] = {5, 1, 3, 4};
  __glDrawArraysPolygon(ctx, 0, 4, indices);
  EXPECT_EQ(batchSizes, (std::vector<int>{4}));
  EXPECT_EQ(recorded, (std::vector<std::string>{"5,1,3/110/p5", "5,3,4/011/p5"}));
  recorded.clear();
  // Without an index list the elements are consecutive from the first, here records 1 to 4.
  __glDrawArraysTriangleFan(ctx, 1, 4, nullptr);
  EXPECT_EQ(recorded, (std::vector<std::string>{"1,2,3/111/p3", "1,3,4/111/p4"}));
}

TEST_F(Batches, TrianglesWhollyOutsideAPlaneAreDropped) {
  ctx->arrayFlags = 0;
  fetchElements(ctx, 0, 0, 4, nullptr);
  // All corners share one clip code, which is enough to drop each triangle without looking at its
  // position.
  for (int i = 0; i < 4; ++i) arrayRecords[i].vertexFlags |= kVertexClipLeft;
  __glDrawArraysTriangleFan(ctx, 0, 4, nullptr);
  EXPECT_TRUE(recorded.empty());
}
}  // namespace
