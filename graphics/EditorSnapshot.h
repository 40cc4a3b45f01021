#pragma once

#include <string>

class IGraphics;

// Paints the whole editor into its draw bitmap, as a window's first paint
// would (background first, every control at its current value), and writes
// the bitmap to a PNG file. Works without a window; false when the editor has
// no draw bitmap yet (not attached) or the file cannot be written.
// User-interface thread (or the only thread, when no window is open).
bool SnapshotEditor(IGraphics& graphics, const std::string& path);
