#pragma once
#include "context_types.h"
#include "regions/span_pipeline.h"

struct NameSpace;
struct TextureManager;
struct TextureObject;
struct TextureLevel;

// The parameter words of a texture object, in the order of a unit's copy.
struct TexObjectParams {
  GLenum wrapS;
  GLenum wrapT;
  GLenum minFilter;
  GLenum magFilter;
  GLfloat borderColor[4];
};

// Reads one texel of a level at (row, column) as bytes red, green, blue,
// alpha; writes only the bytes its format defines.
using LevelFetchProc = void (*)(const TextureLevel* level, const TextureObject* texture, int32_t row, int32_t column,
                                uint8_t* rgba);

// How texels of one storage format are laid out and read.
struct TexelFormatDescriptor {
  uint32_t descStorageType;
  uint32_t descComponentBits[6];   // red, green, blue, alpha, luminance, intensity
  uint32_t bitsPerTexel;
  GLenum descPixelFormat;          // how the pixel path writes an image of this format
  GLenum descPixelType;
  uint32_t descRowAlignment;
  LevelFetchProc fetchTexel;
  LevelFetchProc fetchTexelBordered;
};

// Converts the rectangle (x, y, width, height) of a level's texels into the
// same rectangle of its board copy.
using BoardTexelConverter = void (*)(TextureLevel* level, GLint x, GLint y, GLint width, GLint height);

// One mipmap level of a texture object.
struct TextureLevel {
  uint8_t* texels;       // levelHeight rows of levelWidth texels, border included
  GLint levelSize[3];    // width, height and depth including the border
  GLint levelArea;
  GLint innerWidth, innerHeight, innerDepth;
  GLfloat innerWidthF, innerHeightF, innerDepthF;
  GLint log2Width;       // of the width without the border
  GLint log2Height;      // of the height without the border
  GLint log2Depth;
  GLint levelBorder;
  GLenum requestedFormat;   // as the application gave it; 1 for a level never specified
  GLenum levelBaseFormat;
  uint32_t storageType;
  const TexelFormatDescriptor* levelFormat;
  uint32_t componentBits[6];
  LevelFetchProc texelFetch;
  uint32_t boardLevelWords[4];
  // The level's board copy: its surface while it uploads, its memory (rows
  // of exactly the level's width), the bytes of a board texel and the
  // converter from the texels above; no converter when the board cannot
  // sample the format.
  void* levelSurface;
  uint8_t* levelBoardImage;
  uint32_t levelBoardBytes;
  BoardTexelConverter levelConverter;
};

// The chip's register image of a texture object.
struct BoardTextureRecord {
  uint32_t hasImage;
  uint32_t completeChecked;
  uint32_t formatWord;
  uint32_t mipmapped;
  uint32_t widthRegister;
  uint32_t heightRegister;
  uint32_t borderColorRegister;
  uint32_t filterRegister;
  uint32_t controlRegister;
  uint32_t boardCapable;
  uint32_t levelCountRegister;
  const uint32_t* envTable;     // a row of eight combine words, by level 0's base format
  uint32_t levelAddress[11];
  uint32_t levelLoaded[11];
};

struct PixelOpRecord;

// The per-fragment sampling chain: a filter forms the texel of (s, t) at
// level of detail lambda, a level sampler reads one level, an environment
// combines the texel with the fragment colour in place.
using TextureFilterProc = void (*)(const TextureObject* texture, uint8_t* texel, GLfloat lambda, GLfloat s, GLfloat t);
using LevelSampleProc = void (*)(const TextureObject* texture, const TextureLevel* level, GLfloat s, GLfloat t,
                                 uint8_t* texel);
using TextureEnvProc = void (*)(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel);

// A texture's place in one of the texture manager's lists.
struct TextureLink {
  TextureObject* previous;
  TextureObject* next;
  int32_t linked;
};

// The object's procedures: destroy, upload to the board, unload.
struct TexObjectProcs {
  void (*destroy)(RenderingContext* ctx, TextureObject* texture);
  int (*upload)(RenderingContext* ctx, TextureObject* texture);
  int (*unload)(RenderingContext* ctx, TextureObject* texture);
};

// Sets a level's description and image block; the texels or null.
using SetLevelImageProc = uint8_t* (*)(RenderingContext* ctx, TextureObject* texture, GLint level, GLenum internalFormat,
                                       GLint width, GLint height, GLint depth, GLint border, GLint dimension);
using ReleaseLevelProc = void (*)(RenderingContext* ctx, TextureObject* texture, GLint level);
using TexImageProc = void (*)(RenderingContext* ctx, PixelOpRecord* record, TextureObject* texture, GLint level);

// The object's colour table; its entries are the object's palette (width
// entries of tableComponents bytes) and its base format paletteBaseFormat.
struct ColorTableState {
  GLenum tableTarget;
  GLenum tableInternalFormat;      // as requested
  GLenum tableStorageType;         // GL_UNSIGNED_BYTE
  GLint tableWidth;
  GLint tableSizes[6];             // red, green, blue, alpha, luminance, intensity bits
  GLint tableComponents;
  uint32_t paletteBytes;           // what the palette block holds; it never shrinks
};

struct TextureObject {
  int32_t texRefCount;               // first word: name spaces count references through it
  RenderingContext* ownerContext;
  TexObjectParams texParams;
  GLuint texName;
  GLfloat texPriority;
  int32_t targetIndex;               // 0 1D, 1 2D, 2 proxy 1D, 3 proxy 2D
  int32_t texDimension;
  int32_t resident;
  int32_t levelCount;
  int32_t maxLevel;
  TextureLevel** levels;             // maxTextureLevels pointers, level 0 first
  const TexelFormatDescriptor* texelFormat;
  GLfloat lodThreshold;
  uint8_t* palette;
  GLenum paletteBaseFormat;
  ColorTableState colorTable;
  GLenum baseFormat;                 // the base format sampling uses
  TexObjectProcs texObjectProcs;
  SetLevelImageProc setLevelImage;
  ReleaseLevelProc releaseLevel;
  TexImageProc storeImageProc;
  TexImageProc copyImageProc;
  BoardTextureRecord* boardRecord;
  // The per-fragment sampling procedures chosen at validation.
  TextureSampleProc texSampleProc;
  TextureEnvProc texEnvProc;
  TextureFilterProc texMagFilterProc;
  TextureFilterProc texMinFilterProc;
  LevelSampleProc texLinearSampleProc;
  LevelSampleProc texNearestSampleProc;

  // Residency in board memory, kept by the texture manager under its lock.
  TextureManager* boardManager;      // the manager whose lists hold it; null when in none
  uint32_t useStamp;                 // the manager's use counter at its last use
  uint32_t useCount;
  void* textureSurface;              // the DirectDraw surface at the top of its chain
  TextureLink allObjectsLink;
  TextureLink residentLink;
  int32_t boardStale;                // the surface lives on but its texels must be uploaded again
  int32_t evictionGuard;             // non-zero while the registers of a unit being loaded name it
};

using CreateTextureObjectProc = TextureObject* (*)(RenderingContext* ctx, GLuint name, int32_t targetIndex);

struct TextureObjectsRegion {
  TextureManager* textureManager;
  NameSpace* textureNames;
  TextureObject* boundTextures[2][4];     // [unit][target index]
  TextureObject* defaultTextures[2][4];
  CreateTextureObjectProc createTextureObject;
};
