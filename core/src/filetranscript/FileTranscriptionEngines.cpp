/*
 * Narrows what the engine registry offers to engines that do not require the internet, with
 * isLocal as the one test for it. The list functions keep the order they are given, while resolve
 * asks the registry for its choice first and searches the engines itself if that choice is not
 * local.
 */
#include "pellumar/core/filetranscript/FileTranscriptionEngines.h"

namespace pellumar::FileTranscriptionEngines {

bool isLocal(const EngineDescriptor& descriptor) { return !descriptor.requiresInternet; }

std::vector<EngineRegistry::Engine> localEngines(const std::vector<EngineRegistry::Engine>& engines) {
  std::vector<EngineRegistry::Engine> local;
  for (const auto& engine : engines) {
    // The null test must come first, since the descriptor is read through the pointer.
    if (engine && isLocal(engine->descriptor())) local.push_back(engine);
  }
  return local;
}

std::vector<EngineDescriptor> localDescriptors(const std::vector<EngineDescriptor>& descriptors) {
  std::vector<EngineDescriptor> local;
  for (const auto& descriptor : descriptors) {
    if (isLocal(descriptor)) local.push_back(descriptor);
  }
  return local;
}

std::vector<EngineAvailability> availability(const EngineRegistry& registry, const LanguageProfile& profile,
                                             const PreferredLanguages& languages) {
  std::vector<EngineAvailability> local;
  for (auto& entry : registry.availability(profile, languages)) {
    if (isLocal(entry.engine)) local.push_back(std::move(entry));
  }
  return local;
}

EngineRegistry::Engine resolve(const EngineRegistry& registry, const LanguageProfile& profile,
                               const std::optional<QString>& selectedID) {
  const auto localOne = [](const EngineRegistry::Engine& engine) { return engine && isLocal(engine->descriptor()); };
  // The registry may answer with an internet engine in either step; such an answer is passed over,
  // so the engine returned can differ from the selected one.
  if (auto preferred = registry.preferredEngine(profile, selectedID); localOne(preferred)) return preferred;
  if (auto resolved = registry.resolve(profile, selectedID); localOne(resolved)) return resolved;
  for (const auto& engine : registry.engines()) {
    // The first local engine that is both compatible and available wins, so the registry's order
    // decides between several.
    if (localOne(engine) && EngineRegistry::isCompatible(*engine, profile) && engine->isAvailable(profile)) return engine;
  }
  // Callers must be ready for null: no local engine can serve this profile.
  return nullptr;
}

}  // namespace pellumar::FileTranscriptionEngines
