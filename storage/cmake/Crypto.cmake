# Sealed values: AES-256-GCM and the random nonces and keys through OpenSSL's EVP interface.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
target_link_libraries(PellumarStorage PRIVATE OpenSSL::Crypto)
