# The Parakeet engines decode through the platform's binding of the Parakeet library
# (platform/cmake/Parakeet.cmake); the transcription interface beside them (src/engine/transcribe/)
# also reads that library's results itself.
target_link_libraries(PellumarRuntime PRIVATE parakeet)
