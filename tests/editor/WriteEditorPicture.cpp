// Writes a picture of a new instance's editor (all defaults) to the path given.
#include <cstdio>

#include "graphics/EditorSnapshot.h"
#include "graphics/IGraphics.h"
#include "plugin/Spoolex.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s picture.png\n", argv[0]);
    return 2;
  }
  Spoolex plug{InstanceInfo{}};
  auto* editor = dynamic_cast<IGraphics*>(plug.GetGUI());
  if (!editor || !SnapshotEditor(*editor, argv[1])) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
