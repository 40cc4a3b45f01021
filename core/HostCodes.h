#pragma once

// Host code for a host application's name: the first known substring found
// in the lower-cased name decides; 0 when none is found.
int HostCodeFromName(const char* hostName);
