/*
 * Implements the editor core. Controls live in a vector whose order is the drawing order (front
 * first) and the reverse of the hit-test order, and each control is told its index whenever the
 * vector changes. The window host drives it: CollectDirty each tick, then DrawArea, which draws
 * into drawBitmap and hands it to PresentArea, and the mouse and key handlers, which track one
 * captured control by index from press to release. Bitmaps and fonts come from process-wide
 * caches, so editors share them.
 */
#include "graphics/IGraphics.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "controls/IBitmapControl.h"
#include "controls/IControl.h"
#include "core/IPlugBase.h"
#include "graphics/BitmapStore.h"
#include "graphics/BlitBitmap.h"
#include "graphics/FontCache.h"
#include "graphics/LICE_CachedFont.h"
#include "graphics/PlatformFont.h"
#include "graphics/StripList.h"
#include "graphics/TextFormat.h"

namespace {

constexpr int kDefaultFps = 30;

// No blend, or kBlendAlpha, blends by source alpha. Opaque copies outright, add and dodge combine
// by source alpha, and any unknown method falls back to plain source alpha.
int BlitModeFor(const ChannelBlend* blend) {
  if (!blend) return kBlitUseSourceAlpha;
  switch (blend->method) {
    case kBlendOpaque:
      return kBlitCopy;
    case kBlendAdd:
      return kBlitUseSourceAlpha | kBlitAdd;
    case kBlendDodge:
      return kBlitUseSourceAlpha | kBlitDodge;
    default:
      return kBlitUseSourceAlpha;
  }
}

int FontQualityFor(int quality) {
  switch (quality) {
    case kQualityNoAntiAlias:
      return 3;
    case kQualityAntiAlias:
      return 4;
    case kQualityClearType:
      return 5;
    default:
      return 0;
  }
}

// Text is always a single, vertically centred line that is never clipped. Any alignment other than
// left or centre right-aligns, and a colour whose alpha is not 255 asks the font to honour that
// alpha.
int TextFormatFor(const TextStyle& style) {
  int format = DT_NOCLIP | DT_SINGLELINE | DT_VCENTER;
  if (style.align == kAlignCenter) {
    format |= DT_CENTER;
  } else if (style.align != kAlignLeft) {
    format |= DT_RIGHT;
  }
  if (style.valign == 1) format |= DT_BOTTOM;
  if (style.color.a != 255) format |= kTextUseColourAlpha;
  return format;
}

// Places a measured w × h text in rect according to the alignment.
void AlignMeasured(Rect& rect, int align, int w, int h) {
  // Centring example: a rect from 10 to 50 with w 20 has its middle at 30, so left becomes 20 and
  // right 40. The top edge never moves, and the bottom always becomes top + h.
  if (align == kAlignCenter) {
    rect.left = static_cast<int>(static_cast<float>(rect.left + rect.right) * 0.5f) - w / 2;
    rect.right = rect.left + w;
  } else if (align == kAlignRight) {
    rect.left = rect.right - w;
  } else {
    rect.right = rect.left + w;
  }
  rect.bottom = rect.top + h;
}

// Enumerations, and booleans that carry value texts, are chosen from a menu; every other kind gets
// a text entry.
bool WantsMenu(const IPlugParam& param) {
  return param.kind == kParamEnum || (param.kind == kParamBool && param.ValueTextCount() > 0);
}

}  // namespace

IGraphics::IGraphics(IPlugBase* newPlugin, int newWidth, int newHeight, int newFps)
    : plugin(newPlugin), width(newWidth), height(newHeight), fps(newFps > 0 ? newFps : kDefaultFps) {
  BitmapStore::Instance().AddUser();
}

// The key catcher and the controls go first, then the bitmaps. Dropping the store registration
// comes last, matching AddUser in the constructor.
IGraphics::~IGraphics() {
  keyCatcher.reset();
  controls.clear();
  drawBitmap.reset();
  scratchBitmap.reset();
  BitmapStore::Instance().RemoveUser();
}

// Resize calls this again, so both bitmaps always match the current width and height; the draw
// bitmap's old contents are lost.
void IGraphics::CreateDrawBitmaps() {
  drawBitmap = std::make_unique<LICE_SysBitmap>(width, height);
  scratchBitmap = std::make_unique<LICE_MemBitmap>(0, 0, 4);
}

void IGraphics::Resize(int newWidth, int newHeight) {
  width = newWidth;
  height = newHeight;
  drawBitmap.reset();
  scratchBitmap.reset();
  CreateDrawBitmaps();
  if (plugin) plugin->ResizeEditor(newWidth, newHeight);
}

IControl* IGraphics::GetControl(int index) const {
  return index >= 0 && index < NControls() ? controls[static_cast<std::size_t>(index)].get() : nullptr;
}

void IGraphics::RenumberControls() {
  for (int i = 0; i < NControls(); ++i) controls[static_cast<std::size_t>(i)]->SetIndex(i);
}

int IGraphics::AddControl(std::unique_ptr<IControl> control) {
  controls.push_back(std::move(control));
  RenumberControls();
  return NControls() - 1;
}

void IGraphics::SetBackground(int resourceId, const char* name) {
  const BitmapStrip strip = LoadBitmapStrip(resourceId, name, 1, false);
  // The background goes to the front of the list, so it is drawn opaque before every other control
  // and hit-tested after them. Every existing control moves up one index.
  controls.insert(controls.begin(), std::make_unique<IBitmapControl>(plugin, 0, 0, -1, strip, kBlendOpaque));
  RenumberControls();
}

void IGraphics::SetKeyCatcher(std::unique_ptr<IControl> control) { keyCatcher = std::move(control); }

BitmapStrip IGraphics::LoadBitmapStrip(int resourceId, const char* name, int frames, bool framesHorizontal) {
  bool found = false;
  LICE_IBitmap* bitmap = BitmapStore::Instance().Find(resourceId, found);
  if (!found) {
    // Decoding happens outside the store's lock.
    std::unique_ptr<LICE_IBitmap> loaded(LoadPlatformBitmap(resourceId, name));
    bitmap = BitmapStore::Instance().Add(resourceId, std::move(loaded));
  }
  BitmapStrip strip;
  strip.bitmap = bitmap;
  // A null bitmap, whether the store holds one or loading failed, yields a strip with zero width
  // and height.
  strip.width = bitmap ? bitmap->GetWidth() : 0;
  strip.height = bitmap ? bitmap->GetHeight() : 0;
  strip.frames = frames;
  strip.framesHorizontal = framesHorizontal;
  return StripList::Instance().Append(resourceId, name, strip);
}

bool IGraphics::DrawBitmapFrame(const BitmapStrip& strip, const Rect& rect, int frame, const ChannelBlend* blend) {
  int offsetX = 0;
  int offsetY = 0;
  // Frames count from 1, and frame 1 or lower uses the strip's start. Example: a vertical strip
  // 300 high with 3 frames, drawn at frame 3, gives 300 × 2 / 3 + 0.5 = 200.5, truncated to offset
  // 200.
  if (strip.frames > 1 && frame > 1) {
    const int length = strip.framesHorizontal ? strip.width : strip.height;
    const int offset = static_cast<int>(static_cast<double>(length) * (frame - 1) / strip.frames + 0.5);
    (strip.framesHorizontal ? offsetX : offsetY) = offset;
  }
  // Drawing is clipped to the area DrawArea is painting. The source origin moves by as much as the
  // clipping cut from the rect's top-left corner.
  const Rect r = Rect::Intersect(rect, drawRect);
  BlitBitmap(drawBitmap.get(), strip.bitmap, r.left, r.top, r.left - rect.left + offsetX, r.top - rect.top + offsetY,
             r.right - r.left, r.bottom - r.top, blend ? blend->weight : 1.0f, BlitModeFor(blend));
  return true;
}

// On a cache miss this builds a platform font, wraps it in a LICE_CachedFont that owns the handle,
// and adds it to the shared cache. Either way the style keeps the font, so later DrawText calls
// skip the lookup. The result is null only when the platform font cannot be made.
LICE_IFont* IGraphics::GetCachedFont(TextStyle& style) {
  FontCache& cache = FontCache::Instance();
  if (LICE_IFont* font = cache.Find(style.size, style.orientation, style.style, style.font)) {
    style.cachedFont = font;
    return font;
  }
  PlatformFontSpec request;
  request.height = style.size;
  request.escapement = style.orientation * 10;
  request.orientation = style.orientation * 10;
  request.weight = style.style == kTextBold ? 700 : 400;
  request.italic = style.style == kTextItalic;
  request.quality = FontQualityFor(style.quality);
  std::snprintf(request.face, sizeof request.face, "%s", style.font);
  std::unique_ptr<PlatformFont> handle = PlatformFont::Create(request);
  if (!handle) return nullptr;
  auto font = std::make_unique<LICE_CachedFont>();
  font->AttachFont(handle.release(), kFontOwnsHandle | kFontPreferPlatform);
  style.cachedFont = cache.Add(style.size, style.orientation, style.style, style.font, std::move(font));
  return style.cachedFont;
}

bool IGraphics::DrawText(TextStyle& style, const char* text, Rect& rect, bool measure) {
  if (!text || !*text) return true;
  LICE_IFont* font = style.cachedFont ? style.cachedFont : GetCachedFont(style);
  if (!font) return false;
  font->SetTextColour(style.color.Packed());
  const int format = TextFormatFor(style);
  // Drawing uses rect as given. Measuring renders nowhere with DT_CALCRECT, then moves and sizes
  // rect through AlignMeasured.
  if (!measure) {
    font->RenderText(drawBitmap.get(), text, -1, &rect, format);
    return true;
  }
  Rect measured{};
  font->RenderText(nullptr, text, -1, &measured, format | DT_CALCRECT);
  AlignMeasured(rect, style.align, measured.right - measured.left, measured.bottom - measured.top);
  return true;
}

bool IGraphics::CollectDirty(Rect& rect) {
  bool anyDirty = false;
  for (const auto& control : controls) {
    if (control->IsDirty()) {
      rect = Rect::Union(rect, control->DrawnArea());
      anyDirty = true;
    }
  }
  if (anyDirty) {
    idleTicks = 0;
    return true;
  }
  // Idle work runs on every second quiet call. The first call leaves idleTicks at 1. The second
  // makes it 2, runs the plug-in's and every control's idle hook, and resets the count. Any dirty
  // control restarts the count.
  if (++idleTicks > 1) {
    if (plugin) plugin->EditorIdle();
    for (const auto& control : controls) control->OnIdle();
    idleTicks = 0;
  }
  return false;
}

bool IGraphics::DrawArea(const Rect& rect) {
  if (controls.empty()) return true;
  drawRect = rect;
  for (const auto& control : controls) {
    if (!control->IsHidden() && Rect::Meets(rect, control->DrawnArea())) control->Draw(*this);
    // Every control is marked clean, even a hidden one or one outside rect, so a change outside
    // the painted area asks for no further paint.
    control->SetClean();
  }
  return PresentArea(rect);
}

void IGraphics::UpdateParameterControls(int paramIndex, double value, bool normalized) {
  // A plain value is normalized through its parameter first. An unknown index, or no plug-in,
  // drops the update.
  if (!normalized) {
    const IPlugParam* param = plugin ? plugin->Param(paramIndex) : nullptr;
    if (!param) return;
    value = param->NormalizedOf(value);
  }
  for (const auto& control : controls) {
    if (control->ParamIndex() == paramIndex) control->SetValueFromPlugin(value);
    for (int aux = 0; aux < control->AuxParamCount(); ++aux) {
      if (control->AuxParamIndex(aux) == paramIndex) control->SetAuxValueFromPlugin(aux, value);
    }
  }
}

void IGraphics::MarkAllDirty() {
  for (const auto& control : controls) control->SetDirty(false);
}

void IGraphics::PromptForParameter(IControl* control, IPlugParam* param, const Rect& rect) {
  if (!control || !param) return;
  // current is formatted under the plug-in lock, so the value cannot change while it is read. With
  // a menu, the same text picks which choice is ticked.
  char current[32] = {};
  const bool menu = WantsMenu(*param);
  {
    std::unique_lock<std::recursive_mutex> guard;
    if (plugin) guard = std::unique_lock(plugin->PlugLock());
    param->FormatForHost(param->Value(), false, menu, current);
  }
  if (!menu) {
    ShowTextEntry(control, control->GetTextStyle(), rect, current, param);
    return;
  }
  PopupMenu choices;
  for (int i = 0; i < param->ValueTextCount(); ++i) {
    const char* text = param->ValueTextAt(i);
    choices.AddItem(text, std::strcmp(text, current) == 0 ? kItemChecked : 0);
  }
  // The chosen item's index is taken as a plain parameter value, normalized, and sent as if the
  // user set it. A dismissed menu changes nothing.
  if (PopupMenu* chosen = ShowPopupMenu(choices, rect)) {
    control->SetValueFromUser(param->NormalizedOf(static_cast<double>(chosen->chosenIndex)));
  }
}

int IGraphics::FindControlAt(int x, int y, bool forMouseOver) const {
  // A captured control receives every event wherever the pointer is; otherwise, searching from the
  // end lets later-added controls win over those beneath them.
  if (mouseCapture >= 0) return mouseCapture;
  for (int i = NControls() - 1; i >= 0; --i) {
    const IControl& control = *controls[static_cast<std::size_t>(i)];
    if (control.IsHidden()) continue;
    if (control.IsGrayed() && !(forMouseOver && control.MouseOverWhenGrayed())) continue;
    if (control.IsHit(x, y)) return i;
  }
  return -1;
}

void IGraphics::ClearMouseCapture() {
  mouseCapture = -1;
  mouseX = -1;
  mouseY = -1;
}

void IGraphics::OnMouseDown(int x, int y, const MouseMods& mods) {
  ClearMouseCapture();
  const int c = FindControlAt(x, y, false);
  if (c < 0) return;
  mouseCapture = c;
  mouseX = x;
  mouseY = y;
  IControl& control = *controls[static_cast<std::size_t>(c)];
  const int p = control.ParamIndex();
  if (viewContainer && p >= 0) {
    std::uint32_t mask = (mods.shift ? 1u : 0u) | (mods.alt ? 4u : 0u) | (mods.control ? 8u : 0u) |
                         (mods.right ? 16u : 0u);
    mask |= viewContainer->GetModifiers();
    char paramId[32];
    // The host gets the parameter as a 1-based number in text.
    std::snprintf(paramId, sizeof paramId, "%d", p + 1);
    // The host may take the click for its own gestures; the capture stays.
    if (viewContainer->HandleParameterMouseDown(paramId, mask) == 0) return;
  }
  // The host is told an edit begins before the control reacts, so value changes caused by the
  // press fall inside the gesture.
  if (p >= 0 && plugin) plugin->BeginHostEdit(p);
  control.OnMouseDown(x, y, mods);
}

void IGraphics::OnMouseUp(int x, int y, const MouseMods& mods) {
  const int c = mouseCapture >= 0 ? mouseCapture : FindControlAt(x, y, false);
  ClearMouseCapture();
  IControl* control = GetControl(c);
  if (!control) return;
  control->OnMouseUp(x, y, mods);
  const int p = control->ParamIndex();
  if (p >= 0 && plugin) plugin->EndHostEdit(p);
}

void IGraphics::OnMouseDrag(int x, int y, const MouseMods& mods) {
  IControl* control = GetControl(mouseCapture);
  // A drag needs a captured control, and a move to the same point is ignored, so dx and dy are
  // never both zero. Example: the last point (10, 20) and the new point (13, 18) give dx 3 and dy
  // -2.
  if (!control || (x == mouseX && y == mouseY)) return;
  const int dx = x - mouseX;
  const int dy = y - mouseY;
  mouseX = x;
  mouseY = y;
  control->OnMouseDrag(x, y, dx, dy, mods);
}

bool IGraphics::OnMouseDoubleClick(int x, int y, const MouseMods& mods) {
  ClearMouseCapture();
  const int c = FindControlAt(x, y, false);
  IControl* control = GetControl(c);
  if (!control) return false;
  // A control that treats double clicks as single presses gets a new capture and OnMouseDown.
  // Returning true tells the window layer to capture the pointer for the coming release.
  if (control->DoubleClickAsSingle()) {
    mouseCapture = c;
    mouseX = x;
    mouseY = y;
    control->OnMouseDown(x, y, mods);
    return true;
  }
  control->OnMouseDoubleClick(x, y, mods);
  return false;
}

void IGraphics::OnMouseWheel(int x, int y, const MouseMods& mods, int steps) {
  if (IControl* control = GetControl(FindControlAt(x, y, false))) control->OnMouseWheel(x, y, mods, steps);
}

bool IGraphics::OnMouseOver(int x, int y, const MouseMods& mods) {
  if (!handleMouseOver) return false;
  const int c = FindControlAt(x, y, true);
  // When the pointer moves onto another control, or onto none, the previous control is told it was
  // left before the new one hears of the move.
  if (c != mouseOver) {
    if (IControl* previous = GetControl(mouseOver)) previous->OnMouseOut();
    mouseOver = c;
  }
  if (IControl* control = GetControl(c)) control->OnMouseOver(x, y, mods);
  return true;
}

void IGraphics::OnMouseOut() {
  for (const auto& control : controls) control->OnMouseOut();
  mouseOver = -1;
}

bool IGraphics::OnKeyDown(int x, int y, int key) {
  const int c = FindControlAt(x, y, false);
  // A hit on index 0 is handled like a miss. The key then goes to the catcher if one is set, and
  // false means nobody took it.
  if (c > 0) return controls[static_cast<std::size_t>(c)]->OnKeyDown(x, y, key);
  return keyCatcher ? keyCatcher->OnKeyDown(x, y, key) : false;
}
