// What the user reads when the history key cannot be used: the keyring's failures that a user can
// mend say how, after the status that names them; the others stand as they are.
#include <gtest/gtest.h>

#include "pellumar/platform/secrets/SecretStore.h"
#include "pellumar/storage/crypto/VaultKeyError.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::storage {
namespace {

using platform::SecretStoreStatus::duplicateItem;
using platform::SecretStoreStatus::failed;
using platform::SecretStoreStatus::itemNotFound;
using platform::SecretStoreStatus::notAvailable;

// Each row builds an error through one of the two factories and compares the whole sentence, so a
// change of wording, punctuation or number fails here. Only notAvailable and failed put advice
// after the number: the first asks for a keyring to be started, the second for one to be unlocked
// or set up. duplicateItem and itemNotFound end at the number, and so does 7, which shows that an
// unlisted status is still printed as it came. invalidKey carries no status at all.
TEST(VaultKeyError, AKeyringFailureTheUserCanMendSaysHow) {
  const struct {
    const char* what;
    VaultKeyError error;
    QString told;
  } cases[] = {
      {"no keyring on the session", VaultKeyError::secretStore(notAvailable),
       QStringLiteral("Pellumar could not access its history encryption key (-25291). Start this desktop's keyring, "
                      "such as GNOME Keyring; Pellumar tries again when it next saves your history.")},
      {"a keyring that stays locked or refuses", VaultKeyError::secretStore(failed),
       QStringLiteral("Pellumar could not access its history encryption key (-25293). Unlock this desktop's keyring, "
                      "or set one up; Pellumar tries again when it next saves your history.")},
      {"an item that keeps coming back", VaultKeyError::secretStore(duplicateItem),
       QStringLiteral("Pellumar could not access its history encryption key (-25299).")},
      {"no item", VaultKeyError::secretStore(itemNotFound),
       QStringLiteral("Pellumar could not access its history encryption key (-25300).")},
      {"a number no backend gives", VaultKeyError::secretStore(7),
       QStringLiteral("Pellumar could not access its history encryption key (7).")},
      {"a key of the wrong length", VaultKeyError::invalidKey(),
       QStringLiteral("Pellumar history has an invalid encryption key.")},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the label tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(c.error.description(), c.told) << c.what;
}

}  // namespace
}  // namespace pellumar::storage
