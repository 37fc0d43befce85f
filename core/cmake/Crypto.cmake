# SHA-256 of model files goes through OpenSSL's EVP interface.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
target_link_libraries(PellumarCore PRIVATE OpenSSL::Crypto)
