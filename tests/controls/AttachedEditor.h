#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "tests/graphics/EditorTestDoubles.h"

// A test plug-in with a graphics object that controls are added to and that
// is then attached, so controls reach it through the plug-in as in the editor.
class AttachedEditor : public ::testing::Test {
 protected:
  template <typename T, typename... Args>
  T* Add(Args&&... args) {
    auto control = std::make_unique<T>(&plug, std::forward<Args>(args)...);
    T* raw = control.get();
    graphics->AddControl(std::move(control));
    return raw;
  }

  void Attach() { plug.AttachEditor(std::move(owned)); }

  // Draws the whole editor once, as a paint of the window does.
  void DrawAll() { graphics->DrawArea({0, 0, graphics->Width(), graphics->Height()}); }

  LICE_pixel DrawnPixel(int x, int y) {
    LICE_SysBitmap& bitmap = *graphics->DrawBitmap();
    return bitmap.GetBits()[y * bitmap.GetRowSpan() + x];
  }

  void FillDrawBitmap(LICE_pixel p) {
    LICE_SysBitmap& bitmap = *graphics->DrawBitmap();
    for (int i = 0; i < bitmap.GetRowSpan() * bitmap.GetHeight(); ++i) bitmap.GetBits()[i] = p;
  }

  TestPlug plug;
  std::unique_ptr<TestGraphics> owned = std::make_unique<TestGraphics>(&plug);
  TestGraphics* graphics = owned.get();
};
