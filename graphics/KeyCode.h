#pragma once

// Keys the editor's controls can be offered; letters and digits run consecutively.
enum KeyCode : int {
  kKeySpace = 0,
  kKeyUp = 1,
  kKeyDown = 2,
  kKeyLeft = 3,
  kKeyRight = 4,
  kKey0 = 5,
  kKey9 = 14,
  kKeyA = 15,
  kKeyZ = 40,
};
