/*
 * Picks the type a clipboard read should ask for and turns the bytes that come back into a
 * CopiedText. Private marks are looked for before text types, so a marked copy yields no type to
 * read. It also supplies a reader that answers each request at once without reading.
 */
#include <QFuture>
#include <algorithm>

#include "pellumar/platform/insertion/CopiedTextReader.h"

namespace pellumar::platform {

// The order is the preference: an owner offering text/plain first and UTF8_STRING second is still
// asked for UTF8_STRING.
const std::vector<QString>& copiedTextTypes() {
  // X11 owners name UTF-8 text UTF8_STRING; Qt and the Wayland clients give MIME types.
  static const std::vector<QString> types = {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("UTF8_STRING"),
                                             QStringLiteral("text/plain")};
  return types;
}

CopiedTextChoice chooseCopiedTextType(const std::vector<QString>& types, const std::set<QString>& privateTypes) {
  for (const QString& type : types) {
    if (privateTypes.contains(type)) return {std::nullopt, CopiedText::Kind::privateCopy};
  }
  for (const QString& wanted : copiedTextTypes()) {
    if (std::find(types.begin(), types.end(), wanted) != types.end()) return {wanted, CopiedText::Kind::text};
  }
  return {std::nullopt, CopiedText::Kind::noText};
}

CopiedText copiedTextOf(const QByteArray& bytes) {
  // The limit counts bytes, not characters, and is checked before decoding. A copy of exactly the
  // limit still passes.
  if (bytes.size() > CopiedTextReader::maximumTextBytes) return {CopiedText::Kind::tooLarge, {}};
  return {CopiedText::Kind::text, QString::fromUtf8(bytes)};
}

namespace {

class UnreadableCopiedTextReader final : public CopiedTextReader {
 public:
  QFuture<CopiedText> read(std::set<QString>) override { return QtFuture::makeReadyFuture(CopiedText{}); }
  QFuture<WholeCopy> readWhole(CopySelection) override {
    return QtFuture::makeReadyFuture(WholeCopy{WholeCopy::Kind::unavailable, {}});
  }
};

}  // namespace

std::unique_ptr<CopiedTextReader> makeUnreadableCopiedTextReader() {
  return std::make_unique<UnreadableCopiedTextReader>();
}

}  // namespace pellumar::platform
