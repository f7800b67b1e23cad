// The per-context record every GL entry reaches through the thread's slot.
// It is built from regions, in order, each in its own header under regions/;
// a region's fields are reached by name straight from the context
// (ctx->beginState), and no code depends on byte offsets.
#pragma once
#include "context_types.h"
#include "regions/imports.h"
#include "regions/exports.h"
#include "regions/current_attributes.h"
#include "regions/primitive_state.h"
#include "regions/pixel_transfer_state.h"
#include "regions/lighting_state.h"
#include "regions/fragment_state.h"
#include "regions/transform_state.h"
#include "regions/enables.h"
#include "regions/color_hint_state.h"
#include "regions/evaluator_grids.h"
#include "regions/texture_unit_state.h"
#include "regions/status.h"
#include "regions/visual.h"
#include "regions/constants_limits.h"
#include "regions/byte_conversion.h"
#include "regions/drawable_orientation.h"
#include "regions/feedback_selection.h"
#include "regions/display_lists.h"
#include "regions/vertex_arrays.h"
#include "regions/dispatch.h"
#include "regions/dirty.h"
#include "regions/procedure_slots.h"
#include "regions/geometry_slots.h"
#include "regions/raster_slots.h"
#include "regions/spanlet_slots.h"
#include "regions/pixel_slots.h"
#include "regions/texture_slots.h"
#include "regions/list_slots.h"
#include "regions/board_slots.h"
#include "regions/attribute_stacks.h"
#include "regions/vertex_buffer.h"
#include "regions/lighting_derived.h"
#include "regions/texture_objects.h"
#include "regions/evaluator_maps.h"
#include "regions/matrix_stacks.h"
#include "regions/rasterizer_state.h"
#include "regions/span_pipeline.h"
#include "regions/derived_pixel_state.h"
#include "regions/buffers.h"
#include "regions/drawable_link.h"
#include "regions/vertex_cache.h"
#include "regions/texture_units_in_use.h"
#include "regions/board_registers.h"
#include "regions/command_buffer.h"
#include "regions/marker.h"

// The attribute block: the state the attribute stacks save and the context
// copy takes, from the current attributes to the status.
struct AttribBlock : CurrentAttributesRegion,
                     PrimitiveStateRegion,
                     PixelTransferStateRegion,
                     LightingStateRegion,
                     FragmentStateRegion,
                     TransformStateRegion,
                     EnablesRegion,
                     ColorHintStateRegion,
                     EvaluatorGridRegion,
                     TextureUnitStateRegion,
                     ContextStatusRegion {};

// Every region is a plain, non-virtual base, so ctx->field compiles only while the name occurs in
// a single region; a field that repeats a name from another region makes each unqualified use
// ambiguous. A RenderingContext pointer converts implicitly to a pointer to any of its regions,
// with the compiler adjusting the address; a reinterpret_cast would skip that adjustment.
// AttribBlock is one base, so its state can be taken as a unit. Don't copy the whole record member
// by member: each colorPtr in vertexBuffer points into its own record at rest, and the copy's
// would still point into the source.
struct RenderingContext : ContextImportsRegion,
                          ContextExportsRegion,
                          AttribBlock,
                          ContextVisualRegion,
                          ConstantsLimitsRegion,
                          ByteConversionRegion,
                          DrawableOrientationRegion,
                          FeedbackSelectionRegion,
                          DisplayListRegion,
                          VertexArrayRegion,
                          ContextDispatchRegion,
                          ContextDirtyRegion,
                          ProcedureSlotsRegion,
                          GeometrySlotsRegion,
                          RasterSlotsRegion,
                          SpanletSlotsRegion,
                          PixelSlotsRegion,
                          TextureSlotsRegion,
                          ListSlotsRegion,
                          BoardSlotsRegion,
                          AttributeStackRegion,
                          VertexBufferRegion,
                          LightingDerivedRegion,
                          TextureObjectsRegion,
                          EvaluatorMapsRegion,
                          MatrixStacksRegion,
                          RasterizerStateRegion,
                          SpanPipelineRegion,
                          DerivedPixelStateRegion,
                          BufferAccessRegion,
                          DrawableLinkRegion,
                          VertexCacheRegion,
                          TextureUnitsInUseRegion,
                          BoardRegisterRegion,
                          CommandBufferRegion,
                          ContextMarkerRegion {};
