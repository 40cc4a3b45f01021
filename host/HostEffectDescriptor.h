/*
 * Declares the host's record of one effect that a plug-in describes during registration. The
 * plug-in's calls append names, categories, creation procedures and components, and tests read
 * them back through the const accessors. AddName and AddCategory return results taken from the
 * stored HostFaults copy, so a test can make those calls fail.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aax/interface/AAX_IACFEffectDescriptor.h"
#include "host/HostComponentDescriptor.h"
#include "host/HostFaults.h"
#include "host/HostUnknown.h"

// Records one effect: names, categories, creation procedures and components in order.
class HostEffectDescriptor final : public HostUnknown<AAX_IACFEffectDescriptor> {
 public:
  // One creation procedure paired with the kind it was registered under. Several entries may share
  // a kind.
  struct ProcPtr {
    AAX_CreateObjectProc proc;
    std::int32_t procId;
  };

  explicit HostEffectDescriptor(const HostFaults& faults) : faults(faults) {}

  // Registration thread.
  AAX_IACFComponentDescriptor* NewComponentDescriptor() override;
  AAX_Result AddComponent(AAX_IACFComponentDescriptor* component) override;
  AAX_Result AddName(const char* name) override;
  AAX_Result AddCategory(std::uint32_t category) override;
  AAX_Result AddProcPtr(AAX_CreateObjectProc proc, std::int32_t procId) override;

  const std::vector<std::string>& Names() const { return names; }
  const std::vector<std::uint32_t>& Categories() const { return categories; }
  const std::vector<ProcPtr>& ProcPtrs() const { return procPtrs; }
  // The creation procedure of the given kind, or null.
  AAX_CreateObjectProc Proc(std::int32_t procId) const;
  // Components added to the effect, in order.
  const std::vector<HostComponentDescriptor*>& Components() const { return components; }
  // Counts every descriptor handed out, whether added or not, so it can exceed the size of
  // Components().
  int CreatedComponentCount() const { return static_cast<int>(created.size()); }

 protected:
  bool Answers(const acfIID&) const override { return false; }

 private:
  HostFaults faults;
  std::vector<std::string> names;
  std::vector<std::uint32_t> categories;
  std::vector<ProcPtr> procPtrs;
  // Holds owning references to every descriptor handed out. components borrows raw pointers from
  // this list, so both stay valid as long as this descriptor lives.
  std::vector<HostRef<HostComponentDescriptor>> created;
  std::vector<HostComponentDescriptor*> components;
};
