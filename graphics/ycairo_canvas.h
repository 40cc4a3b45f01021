#pragma once

#include <memory>

#include "core/ITextLayer.h"
#include "platform/resources/FindModuleResource.h"

class IPlugBase;
class LICE_SysBitmap;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// One per plug-in instance: a cairo image surface laid over the editor's
// draw bitmap and the one drawing context on it, so cairo text lands in the
// raster layer's own pixels in control order. The plug-in base owns it.
//
// Threads: bound under the plug-in lock by the thread that attaches the
// editor (or resizes it); drawn through on the user-interface thread.
class ycairo_canvas : public ITextLayer {
 public:
  explicit ycairo_canvas(IPlugBase* plugin);
  ~ycairo_canvas() override;
  ycairo_canvas(const ycairo_canvas&) = delete;
  ycairo_canvas& operator=(const ycairo_canvas&) = delete;

  // Binds to the graphics object's draw bitmap. A previous binding is dropped
  // first; an editor without a draw bitmap leaves the canvas unbound. The fill
  // with fillColor waits for the bitmap's first use (its first GetBits, or the
  // first cairo drawing through Surface or Context), so binding touches no pixel.
  void BindToBitmap(IEditorView& graphics) override;
  bool IsBound() const override { return context != nullptr; }
  void Unbind() override;

  void SetModuleHandle(ModuleHandle handle) { moduleHandle = handle; }
  ModuleHandle GetModuleHandle() const { return moduleHandle; }
  void SetFillColor(double r, double g, double b) { fillColor = {r, g, b}; }

  // For drawing: the bitmap's pending work (this canvas's fill) is done first.
  cairo_surface_t* Surface() const;
  cairo_t* Context() const;
  int Width() const { return width; }
  int Height() const { return height; }
  IPlugBase* Plugin() const { return plugin; }

 private:
  struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
  };

  void Fill();

  cairo_surface_t* surface = nullptr;
  LICE_SysBitmap* boundBitmap = nullptr;
  // Lives as long as this binding; the bitmap's pending fill runs only while it does.
  std::shared_ptr<int> binding;
  cairo_t* context = nullptr;
  int width = 0;
  int height = 0;
  Rgb fillColor;
  IPlugBase* plugin;
  ModuleHandle moduleHandle = nullptr;
};
