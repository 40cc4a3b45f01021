/*
 * Builds the collection wrapper by querying the host object for a component factory and asking it
 * for a collection. Descriptors made through NewDescriptor are owned here and released before the
 * collection.
 */
#include "aax/AAX_VCollection.h"

#include "aax/AAX_CheckedResultError.h"

AAX_VCollection::AAX_VCollection(IACFUnknown* host) {
  if (!host) return;
  // The added reference keeps the caller's own reference intact once hostObject adopts one.
  host->AddRef();
  hostObject.Reset(host);
  void* factoryOut = nullptr;
  // A failed query leaves a wrapper without a collection; every later call then reports
  // kAAX_ErrorNullObject.
  if (host->QueryInterface(IID_IACFComponentFactory, &factoryOut) != 0) return;
  if (!factoryOut) throw AAX_CheckedResultError{kACF_ErrPointer};
  // The factory reference lives only until the constructor returns.
  AAX_CHostRef<IACFComponentFactory> factory(static_cast<IACFComponentFactory*>(factoryOut));
  void* created = nullptr;
  // A failed creation also leaves collection empty rather than raising.
  if (factory->CreateComponent(nullptr, AAXCompID_AAXCollection, IID_IAAXCollectionV1, &created) == 0) {
    collection.Reset(static_cast<AAX_IACFCollection*>(created));
  }
}

std::unique_ptr<AAX_VCollection> AAX_VCollection::Adopt(AAX_IACFCollection* adopted) {
  std::unique_ptr<AAX_VCollection> wrapper(new AAX_VCollection());
  wrapper->collection.Reset(adopted);
  return wrapper;
}

// Descriptors go before the collection that made them.
AAX_VCollection::~AAX_VCollection() { descriptors.clear(); }

AAX_VEffectDescriptor* AAX_VCollection::NewDescriptor() {
  if (!collection) return nullptr;
  AAX_IACFEffectDescriptor* created = collection->NewDescriptor();
  if (!created) return nullptr;
  // The wrapper takes the host descriptor, and the returned pointer stays valid until this
  // collection is destroyed.
  descriptors.push_back(std::make_unique<AAX_VEffectDescriptor>(created));
  return descriptors.back().get();
}

AAX_Result AAX_VCollection::AddEffect(const char* effectId, AAX_VEffectDescriptor* descriptor) {
  if (!collection) return kAAX_ErrorNullObject;
  // A null descriptor reaches the host as a null pointer.
  return collection->AddEffect(effectId, descriptor ? descriptor->Host() : nullptr);
}

AAX_Result AAX_VCollection::SetManufacturerName(const char* name) {
  return collection ? collection->SetManufacturerName(name) : kAAX_ErrorNullObject;
}

AAX_Result AAX_VCollection::AddPackageName(const char* name) {
  return collection ? collection->AddPackageName(name) : kAAX_ErrorNullObject;
}

AAX_Result AAX_VCollection::SetPackageVersion(std::uint32_t version) {
  return collection ? collection->SetPackageVersion(version) : kAAX_ErrorNullObject;
}

AAX_Result AAX_VCollection::QueryPluginDefinition(IACFUnknown** out) {
  // Cleared first so that every failure path leaves *out null.
  if (!out) return kAAX_ErrorNullObject;
  *out = nullptr;
  if (!collection) return kAAX_ErrorNullObject;
  void* definition = nullptr;
  if (collection->QueryInterface(IID_IACFPluginDefinition, &definition) != 0 || !definition) {
    return kAAX_ErrorNullObject;
  }
  *out = static_cast<IACFUnknown*>(definition);
  return kAAX_Success;
}
