# The system language recogniser: Compact Language Detector 2 (Debian libcld2-dev, no pkg-config file).
find_path(CLD2_INCLUDE_DIR cld2/public/compact_lang_det.h REQUIRED)
find_library(CLD2_LIBRARY NAMES cld2 REQUIRED)
target_include_directories(PellumarPlatform SYSTEM PRIVATE ${CLD2_INCLUDE_DIR})
target_link_libraries(PellumarPlatform PRIVATE ${CLD2_LIBRARY})
