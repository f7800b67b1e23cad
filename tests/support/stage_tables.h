// Stencil and alpha-test tables lent to a harness context, so that the span
// and line pickers find them present; taken back before the harness frees
// the tables it made itself.
#pragma once
#include "rendering_context.h"

class LentStageTables {
 public:
  explicit LentStageTables(RenderingContext* ctx) : ctx_(ctx) {
    ctx->stencilBuffer.passTable = ctx->stencilBuffer.failTable = table_;
    ctx->stencilBuffer.depthPassTable = ctx->stencilBuffer.depthFailTable = table_;
    ctx->frontColorBuffer->alphaTestTable = table_;
  }
  ~LentStageTables() {
    ctx_->stencilBuffer.passTable = ctx_->stencilBuffer.failTable = nullptr;
    ctx_->stencilBuffer.depthPassTable = ctx_->stencilBuffer.depthFailTable = nullptr;
    ctx_->frontColorBuffer->alphaTestTable = nullptr;
  }
  LentStageTables(const LentStageTables&) = delete;
  LentStageTables& operator=(const LentStageTables&) = delete;

 private:
  RenderingContext* ctx_;
  uint8_t table_[256] = {};
};
