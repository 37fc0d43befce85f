#include "pellumar/storage/crypto/CryptoProcess.h"

#include <openssl/crypto.h>

namespace pellumar::storage {

void startCryptoForTheProcess() {
  // The first start decides: a later one (Qt's TLS backend's) can no longer add the clean-up.
  OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

}  // namespace pellumar::storage
