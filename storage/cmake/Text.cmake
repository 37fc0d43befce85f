# Word counts of transcripts follow ICU's word boundaries; usage figures count days in ICU's
# calendar.
target_link_libraries(PellumarStorage PRIVATE ICU::uc ICU::i18n)
