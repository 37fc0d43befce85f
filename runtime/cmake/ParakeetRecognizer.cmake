# The Parakeet recogniser engine runs its presets through the speech package's recogniser, and
# names their models by the package's catalogue.
target_link_libraries(PellumarRuntime PUBLIC TidewrightAudio)
