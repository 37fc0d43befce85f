#include "pellumar/core/insertion/SelectionCapture.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace pellumar::SelectionCapture {

namespace {

void waitForModifierRelease(const SelectionCaptureServices& services) {
  const auto deadline = services.now() + modifierReleaseTimeout;
  while (services.modifiersHeld() && services.now() < deadline) services.sleep(pollInterval);
}

}  // namespace

bool isEmptySelectionCopy(const QByteArray& editorData) {
  if (editorData.isEmpty()) return false;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(editorData, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
  const QJsonValue value = document.object().value(QStringLiteral("isFromEmptySelection"));
  return value.isBool() && value.toBool();
}

QString copiedSelection(const SelectionCaptureServices& services, std::chrono::milliseconds timeout) {
  if (!services.isAccessibilityAvailable()) return {};
  waitForModifierRelease(services);
  const auto restore = services.saveClipboard();
  if (!restore) return {};
  const qint64 before = services.clipboardChangeCount();
  if (!services.postCopyKey()) return {};
  const auto deadline = services.now() + timeout;
  while (services.clipboardChangeCount() == before && services.now() < deadline) services.sleep(pollInterval);
  if (services.clipboardChangeCount() == before) return {};

  const QString copied = isEmptySelectionCopy(services.clipboardData(QString::fromLatin1(editorDataType)))
                             ? QString()
                             : services.clipboardText();
  restore(services.clipboardChangeCount());
  return copied;
}

QString selectedText(const SelectionCaptureServices& services) {
  const FocusedFieldSnapshot field = services.readFocusedField();
  if (!field.selectedText.isEmpty()) return field.selectedText;
  return copiedSelection(services, copyTimeout);
}

}  // namespace pellumar::SelectionCapture
