# The release history ships inside the library as a Qt resource (":/pellumar/CHANGELOG.md"), so
# that the application reads its own copy wherever it is started from.
qt_add_resources(PellumarCore pellumar_release_notes
  PREFIX "/pellumar"
  BASE "${PROJECT_SOURCE_DIR}"
  FILES "${PROJECT_SOURCE_DIR}/CHANGELOG.md"
)
