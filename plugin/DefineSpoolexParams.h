#pragma once

class IPlugBase;

// Defines the plug-in's eleven parameters from the table (SpoolexParams.h):
// the plug-in itself and the LV2 editor's parameter view are made alike.
// Constructing thread.
void DefineSpoolexParams(IPlugBase& plugin);
