#pragma once

// Text format flags understood by RenderText, with the values of the Windows
// text-drawing flags they come from.
enum TextFormat : int {
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_SINGLELINE = 0x20,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  // Blend with the alpha of the text colour.
  kTextUseColourAlpha = 0x40000000,
};

// Option flags of LICE_IFont::AttachFont.
enum FontOptions : int {
  kFontRenderAsciiNow = 0x4,
  kFontOwnsHandle = 0x200,
  kFontPreferPlatform = 0x400,
  // Vertical layouts, pre-rendering and glyph effects: these keep text off the platform path.
  kFontGlyphOnlyMask = 0x1F7,
};
