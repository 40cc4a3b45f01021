#pragma once

#include <cairo.h>

#include <string>

namespace artwork {

// An owned ARGB image surface; frames of a strip are stacked vertically in one Image.
class Image {
 public:
  Image(int width, int height);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  Image(Image&& other) noexcept;
  Image& operator=(Image&& other) noexcept;

  int Width() const { return width; }
  int Height() const { return height; }
  cairo_surface_t* Surface() const { return surface; }

  // Writes the image as PNG; false when cairo reports an error.
  bool WritePng(const std::string& path) const;

 private:
  int width;
  int height;
  cairo_surface_t* surface;
};

// An owned drawing context with the text options every strip shares.
class Context {
 public:
  explicit Context(const Image& image);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  cairo_t* get() const { return cr; }
  operator cairo_t*() const { return cr; }

 private:
  cairo_t* cr;
};

// Saves the context state for one scope.
class SavedState {
 public:
  explicit SavedState(cairo_t* context) : cr(context) { cairo_save(cr); }
  ~SavedState() { cairo_restore(cr); }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  cairo_t* cr;
};

// A strip of frames cells of width x height stacked top to bottom, frame 0 first:
// drawFrame(cr, frame) draws each cell clipped to it, with the origin at its top left.
template <class DrawFrame>
Image DrawFrames(int width, int height, int frames, DrawFrame drawFrame) {
  Image image(width, height * frames);
  Context cr(image);
  for (int frame = 0; frame < frames; ++frame) {
    SavedState state(cr);
    cairo_rectangle(cr, 0, frame * height, width, height);
    cairo_clip(cr);
    cairo_translate(cr, 0, frame * height);
    drawFrame(cr, frame);
  }
  return image;
}

}  // namespace artwork
