/*
 * Declares the function-pointer types of the seven C-linkage entry points a module exports. Each
 * returns an ACFRESULT, a 32-bit code. The registration and class-factory calls hand objects back
 * through out pointers, and the version query takes a pointer to a 64-bit value.
 */
#pragma once

#include <cstdint>

#include "aax/interface/IACFUnknown.h"

// The seven entry points a module exports with C linkage, as the host sees them.
using ACFRESULT = std::int32_t;

extern "C" {
using ACFRegisterPluginProc = ACFRESULT (*)(IACFUnknown* host, IACFUnknown** definition);
using ACFRegisterComponentProc = ACFRESULT (*)(IACFUnknown* host, std::uint32_t index,
                                               IACFUnknown** definition);
using ACFGetClassFactoryProc = ACFRESULT (*)(IACFUnknown* host, const acfCLSID& clsid,
                                             const acfIID& iid, void** out);
using ACFCanUnloadNowProc = ACFRESULT (*)(IACFUnknown* host);
using ACFStartupProc = ACFRESULT (*)(IACFUnknown* host);
using ACFShutdownProc = ACFRESULT (*)(IACFUnknown* host);
using ACFGetSDKVersionProc = ACFRESULT (*)(std::uint64_t* version);
}

// A 64-bit constant, the same width as the value the version entry point receives through its
// pointer.
constexpr std::uint64_t kAAX_SDKVersion = 0x00000201007756BFull;
