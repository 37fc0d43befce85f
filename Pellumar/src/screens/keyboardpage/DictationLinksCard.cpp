/*
 * Mirrors the stored link switch in memory and tracks which listed link was copied last. Copying
 * sets that mark and schedules its removal; the scheduled work holds only a weak token, which a
 * reload or the destructor invalidates. The rows are rebuilt from the mark at each read, so a
 * change to it has to be followed by copiedChanged.
 */
#include "screens/keyboardpage/DictationLinksCard.h"

#include <QVariantMap>

#include "pellumar/core/identity/DictationURLPreferences.h"
#include "pellumar/platform/insertion/Pasteboard.h"

namespace pellumar::app {

DictationLinksCard::DictationLinksCard(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  reload();
}

void DictationLinksCard::reload() {
  // Without a store the switch reads as off, and a change made through setLinksEnabled then lasts
  // only until the next reload.
  linksEnabled_ = services_.standardStore && DictationURLPreferences::isEnabled(*services_.standardStore);
  copiedLink_.reset();
  // A reset still pending belongs to the card as it was.
  *alive_ = false;
  // A fresh token lets copies made from now on clear their own mark, while work scheduled earlier
  // finds its weak pointer expired.
  alive_ = std::make_shared<bool>(true);
  emit linksEnabledChanged();
  emit copiedChanged();
}

DictationLinksCard::~DictationLinksCard() { *alive_ = false; }

void DictationLinksCard::setLinksEnabled(bool enabled) {
  linksEnabled_ = enabled;
  if (services_.standardStore) DictationURLPreferences::setEnabled(enabled, *services_.standardStore);
  emit linksEnabledChanged();
}

QString DictationLinksCard::offNote() const {
  if (linksEnabled_) return QString();
  return tr("These links do nothing until Start Pellumar from other apps is on. You can copy them now.");
}

QVariantList DictationLinksCard::links() const {
  QVariantList rows;
  for (const DictationURLAction action : DictationURLActions::listed) {
    const bool copied = copiedLink_ == action;
    const QString title = DictationURLActions::title(action);
    rows << QVariantMap{{QStringLiteral("action"), DictationURLActions::toString(action)},
                        {QStringLiteral("title"), title},
                        {QStringLiteral("link"), DictationURLActions::url(action).toString()},
                        {QStringLiteral("copied"), copied},
                        {QStringLiteral("copyTitle"), copied ? tr("Copied") : tr("Copy")},
                        {QStringLiteral("copyIcon"), copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc")},
                        {QStringLiteral("copyAccessibleName"), tr("Copy link: ") + title}};
  }
  return rows;
}

void DictationLinksCard::copy(DictationURLAction action) {
  // What the clipboard answers changes nothing here.
  if (services_.pasteboard) platform::copyPlainText(*services_.pasteboard, DictationURLActions::url(action).toString());
  copiedLink_ = action;
  emit copiedChanged();
  services_.schedule(copiedMs, [this, action, alive = std::weak_ptr<bool>(alive_)] {
    const auto stillHere = alive.lock();
    // The token is tested first because copiedLink_ is reached through this, which may be gone.
    // The comparison keeps an older reset from clearing a newer copy: copy A, then B 1000 ms
    // later, and A's reset at 1600 ms finds B and leaves it for B's own reset at 2600 ms.
    if (!stillHere || !*stillHere || copiedLink_ != action) return;
    copiedLink_.reset();
    emit copiedChanged();
  });
}

void DictationLinksCard::copy(const QString& action) {
  if (const auto parsed = DictationURLActions::fromString(action)) copy(*parsed);
}

}  // namespace pellumar::app
