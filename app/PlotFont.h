#pragma once

#include <cairo.h>

// The typeface of the plots: the Arial-compatible face the editor uses,
// embedded in the program as in the module, so no font configuration of the
// machine is involved. Made once; lives as long as the program. Null when it
// cannot be loaded (cairo's default face is used then). Main thread.
cairo_font_face_t* PlotFontFace();
