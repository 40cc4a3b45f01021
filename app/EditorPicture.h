#pragma once

#include <string>

class PluginInstance;

// The instance's editor as a PNG at path, written beside it under a
// temporary name and renamed when complete. Throws CommandError.
void WriteEditorPicture(const PluginInstance& instance, const std::string& path);
