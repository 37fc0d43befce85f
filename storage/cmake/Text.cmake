# Word counts of transcripts follow ICU's word boundaries.
target_link_libraries(PellumarStorage PRIVATE ICU::uc)
