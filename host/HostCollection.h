/*
 * Declares the collection that records everything a module reports during registration and that
 * also answers as the plug-in definition. It owns the descriptors through created, while Effects
 * hold plain pointers into those, so the pointers stay valid as long as the collection does. A
 * copy of HostFaults taken at construction decides which calls fail on purpose. Additions come
 * from the registration thread, and the accessors return the recorded vectors by reference.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aax/interface/AAX_IACFCollection.h"
#include "host/HostEffectDescriptor.h"
#include "host/HostFaults.h"
#include "host/HostUnknown.h"

// Records a module's whole description. It is also the plug-in definition the
// module hands back at registration.
class HostCollection final : public HostUnknown<AAX_IACFCollection> {
 public:
  struct Effect {
    std::string id;
    // Not owning: points at an entry of created, which holds the reference.
    HostEffectDescriptor* descriptor;
  };

  explicit HostCollection(const HostFaults& faults) : faults(faults) {}

  // Registration thread.
  AAX_IACFEffectDescriptor* NewDescriptor() override;
  AAX_Result AddEffect(const char* effectId, AAX_IACFEffectDescriptor* descriptor) override;
  AAX_Result SetManufacturerName(const char* name) override;
  AAX_Result AddPackageName(const char* name) override;
  AAX_Result SetPackageVersion(std::uint32_t version) override;

  const std::vector<Effect>& Effects() const { return effects; }
  // The effect added under id, or null.
  const HostEffectDescriptor* FindEffect(const std::string& id) const;
  const std::vector<std::string>& ManufacturerNames() const { return manufacturerNames; }
  const std::vector<std::string>& PackageNames() const { return packageNames; }
  const std::vector<std::uint32_t>& PackageVersions() const { return packageVersions; }
  // Counts every descriptor made, whether or not it was later added as an effect.
  int CreatedDescriptorCount() const { return static_cast<int>(created.size()); }

 protected:
  bool Answers(const acfIID& iid) const override;

 private:
  // Held by value, so later changes to the caller's HostFaults do not reach this collection.
  HostFaults faults;
  std::vector<HostRef<HostEffectDescriptor>> created;
  std::vector<Effect> effects;
  std::vector<std::string> manufacturerNames;
  std::vector<std::string> packageNames;
  std::vector<std::uint32_t> packageVersions;
};
