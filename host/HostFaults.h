#pragma once

#include "aax/interface/AAX_Types.h"

// Failures a test can ask the host's description objects to show.
struct HostFaults {
  bool factoryQueryGivesNull = false;   // component-factory query succeeds with a null pointer
  bool newDescriptorGivesNull = false;  // the collection hands out no effect descriptor
  bool definitionQueryFails = false;    // the plug-in definition query fails
  AAX_Result addCategoryResult = kAAX_Success;
  AAX_Result addNameResult = kAAX_Success;
};
