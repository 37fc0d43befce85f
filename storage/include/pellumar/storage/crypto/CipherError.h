#pragma once

#include <QString>

namespace pellumar::storage {

// Why a value could not be sealed or opened.
struct CipherError {
  enum class Kind {
    authenticationFailure,  // wrong key, wrong context or changed bytes
    incorrectSize,          // too short to be a sealed value
    invalidKey,             // a plain value where none is allowed, text that is not UTF-8, no cipher
    tooLarge,               // a plaintext, ciphertext or context longer than the cipher takes at once
  };
  Kind kind = Kind::authenticationFailure;

  QString description() const;
  friend bool operator==(const CipherError&, const CipherError&) = default;
};

}  // namespace pellumar::storage
