# The module's embedded resources: id, type, file (relative to this folder).
# Fields are separated by "|". A type is either a name ("PNG") or a number (10 = RCDATA).
set(SPOOLEX_RESOURCES
  "101|PNG|img/bkg.png"
  "102|PNG|img/button.png"
  "103|PNG|img/led.png"
  "104|PNG|img/vumeter.png"
  "105|PNG|img/knob.png"
  "106|PNG|img/recorders.png"
  "107|10|Arial.ttf"
)
