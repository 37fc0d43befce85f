# The model manager's check of the downloaded Whisper files: a first check hashes, a repeated one
# reads the file's attributes only.
add_executable(ModelManagerVerificationBench ${CMAKE_CURRENT_LIST_DIR}/ModelManagerVerificationBench.cpp)
target_include_directories(ModelManagerVerificationBench PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(ModelManagerVerificationBench PRIVATE PellumarApp benchmark::benchmark)
pellumar_warnings(ModelManagerVerificationBench)
