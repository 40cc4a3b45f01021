#pragma once

class IEditorView;

// The editor's text layer draws into the graphics object's draw bitmap; it is
// bound when the editor is attached and bound again after a resize.
class ITextLayer {
 public:
  virtual ~ITextLayer() = default;
  virtual void BindToBitmap(IEditorView& graphics) = 0;
  // True while it holds a drawing context and surface.
  virtual bool IsBound() const = 0;
  // Destroys the context and surface.
  virtual void Unbind() = 0;
};
