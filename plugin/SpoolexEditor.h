#pragma once

#include <array>
#include <memory>

#include "graphics/IGraphics.h"
#include "platform/resources/FindModuleResource.h"

class IPlugBase;

inline constexpr int kEditorWidth = 760;
inline constexpr int kEditorHeight = 450;

// Which meter control shows which meter value, in the order block processing hands them over.
enum SpoolexMeter : int { kMeterVuLeft = 0, kMeterVuRight = 1, kMeterClipLeft = 2, kMeterClipRight = 3, kMeterCount };

// The built editor: its graphics object (to be attached to the plug-in) and
// the indices of the controls the processing drives.
struct SpoolexEditor {
  std::unique_ptr<IGraphics> graphics;
  std::array<int, kMeterCount> meterControls{-1, -1, -1, -1};
  int deckPictureControl = -1;
};

// The machine picture's value for a deck type: one picture per pair of decks, frames 1 to 4.
constexpr double DeckPictureValue(int deck) { return (deck / 2) / 3.0; }

// Makes the editor's graphics object for a plug-in: the window host, 760 × 450 at the default frame rate.
using EditorGraphicsFactory = std::unique_ptr<IGraphics> (*)(IPlugBase* plugin, ModuleHandle module);
std::unique_ptr<IGraphics> MakeEditorGraphics(IPlugBase* plugin, ModuleHandle module);

// Fills graphics with the Spoolex editor: creates the cairo canvas and hands
// it to the plug-in base, loads the strips, sets the background and adds the
// seventeen controls in their fixed order. The caller attaches the result.
// Runs on the thread that constructs the plug-in.
SpoolexEditor BuildSpoolexEditor(IPlugBase& plugin, std::unique_ptr<IGraphics> graphics, ModuleHandle module);
