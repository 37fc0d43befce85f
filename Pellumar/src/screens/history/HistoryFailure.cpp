#include "screens/history/HistoryFailure.h"

#include <QCoreApplication>

namespace pellumar::app {

HistoryFailure HistoryFailure::of(const storage::VaultError& error) {
  // Null when the error holds another alternative of the variant, hence the check of the pointer
  // before its kind is read; such errors keep their description with the flag false.
  const auto* own = std::get_if<storage::DictationVaultError>(&error);
  return {storage::describe(error), own && own->kind == storage::DictationVaultError::Kind::invalidRecord};
}

HistoryFailure HistoryFailure::applicationGone() {
  return {QCoreApplication::translate("HistoryViewModel", "Pellumar is no longer running."), false};
}

}  // namespace pellumar::app
