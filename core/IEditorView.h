#pragma once

// What the plug-in base needs of its editor's graphics object. The graphics
// core implements it; the base owns the object for the plug-in's whole life.
class IEditorView {
 public:
  virtual ~IEditorView() = default;

  // Called once when the editor is attached, under the plug-in lock.
  virtual void CreateDrawBitmaps() = 0;
  // Gives every control bound to paramIndex the value; any thread, under the plug-in lock.
  virtual void UpdateParameterControls(int paramIndex, double value, bool normalized) = 0;
  // Marks every control for redrawing; any thread, under the plug-in lock.
  virtual void MarkAllDirty() = 0;
};
