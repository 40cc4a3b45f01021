#pragma once

// The identifiers of Spoolex's LV2 bundle. URNs: nothing is ever fetched from them.
inline constexpr const char* kSpoolexLV2Uri = "urn:velkor:spoolex";
inline constexpr const char* kSpoolexMonoLV2Uri = "urn:velkor:spoolex:mono";
// The saved state: one property holding the 92-byte parameter chunk, under a type of our own.
inline constexpr const char* kSpoolexStateKeyUri = "urn:velkor:spoolex:state";
inline constexpr const char* kSpoolexChunkTypeUri = "urn:velkor:spoolex:chunk";
// The editor: one X11 UI for both plug-ins (their control ports share every index).
inline constexpr const char* kSpoolexLV2UiUri = "urn:velkor:spoolex:ui";
