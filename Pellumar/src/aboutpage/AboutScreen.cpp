/*
 * Supplies the texts, links and release notes of an about screen from the services passed in at
 * construction. Links are built from the site address and handed to openUrl; the report goes to
 * the pasteboard, and a scheduled callback turns the button label back. showWhatsNew() loads the
 * release history into releases_, which releases() turns into nested maps for the view, and
 * appeared() resets both temporary states.
 */
#include "aboutpage/AboutScreen.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

namespace pellumar::app {

namespace {
const QString maker = QStringLiteral("Tidewright");
}  // namespace

AboutScreen::AboutScreen(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {
  // Callers may supply their own schedule; otherwise a timer with this object as its context is
  // used, so work still pending when the object goes is dropped. copyReport() calls schedule
  // without a check and relies on this default.
  if (!services_.schedule) {
    services_.schedule = [this](int milliseconds, std::function<void()> work) {
      QTimer::singleShot(milliseconds, Qt::PreciseTimer, this, std::move(work));
    };
  }
}

QString AboutScreen::versionLine() const {
  // The two-argument arg() fills both places in one pass, so a % sequence inside the version is
  // not taken for a placeholder.
  return tr("Version %1 (%2)").arg(services_.version, services_.build);
}
QString AboutScreen::productVersion() const { return QStringLiteral("Pellumar ") + services_.version; }
QString AboutScreen::whatsNewTitle() const {
  return tr("What's new in %1").arg(ReleaseNotes::minorVersion(services_.version));
}
QString AboutScreen::feedbackDetail() const {
  return tr("Opens the feedback page on ") + services_.site.host() +
         tr(": ask for a feature or report a bug. A person reads every message.");
}
QString AboutScreen::releaseNotesFallback() const {
  return tr("Release notes are on ") + services_.site.host() + tr("/changelog.");
}
QString AboutScreen::madeBy() const { return tr("Made by %1").arg(maker); }
QString AboutScreen::copyReportLabel() const { return copiedReport_ ? tr("Copied") : tr("Copy Report"); }

QUrl AboutScreen::address(const QString& name) const {
  static const QStringList paths{QStringLiteral("help"), QStringLiteral("changelog"), QStringLiteral("privacy"),
                                 QStringLiteral("feedback")};
  QUrl url = services_.site;
  if (name == QStringLiteral("website")) return url;
  // Names outside the list give an empty URL, which is not valid, so openLink() ignores them.
  if (!paths.contains(name)) return {};
  url.setPath(u'/' + name);
  return url;
}

void AboutScreen::openLink(const QString& name) {
  const QUrl url = address(name);
  if (url.isValid() && services_.openUrl) services_.openUrl(url);
}

void AboutScreen::copyReport() {
  if (services_.pasteboard) {
    services_.pasteboard->write({});
    platform::copyPlainText(*services_.pasteboard, services_.report ? services_.report() : QString());
  }
  copiedReport_ = true;
  emit copiedReportChanged();
  // Every press starts its own wait; the first to end turns the label back.
  QPointer<AboutScreen> self(this);
  services_.schedule(copiedFeedbackMs, [this, self] {
    // Tests self first, since a schedule passed in may run this after the object is gone. When
    // appeared() has already reset the label, the late callback changes nothing.
    if (!self || !copiedReport_) return;
    copiedReport_ = false;
    emit copiedReportChanged();
  });
}

void AboutScreen::appeared() {
  dismissWhatsNew();
  if (copiedReport_) {
    copiedReport_ = false;
    emit copiedReportChanged();
  }
}

void AboutScreen::showWhatsNew() {
  if (showsWhatsNew_) return;
  const auto history = services_.releaseHistory ? services_.releaseHistory() : std::nullopt;
  // The list is replaced before the signal, so a view that reads releases() on the change gets the
  // new entries; without a history it is empty.
  releases_ = history ? ReleaseNotes::series(*history, services_.version) : std::vector<ReleaseNotes>{};
  showsWhatsNew_ = true;
  emit showsWhatsNewChanged();
}

void AboutScreen::dismissWhatsNew() {
  if (!showsWhatsNew_) return;
  showsWhatsNew_ = false;
  emit showsWhatsNewChanged();
}

QVariantList AboutScreen::releases() const {
  QVariantList list;
  for (const ReleaseNotes& release : releases_) {
    QVariantList groups;
    for (const auto& group : release.groups) {
      QStringList items;
      for (const QString& item : group.items) items << inlineText(item);
      groups << QVariantMap{{QStringLiteral("title"), group.title}, {QStringLiteral("items"), items}};
    }
    list << QVariantMap{{QStringLiteral("version"), release.version},
                        {QStringLiteral("heading"), heading(release, services_.locale)},
                        {QStringLiteral("groups"), groups}};
  }
  return list;
}

QString AboutScreen::heading(const ReleaseNotes& release, const QLocale& locale) {
  if (!release.date) return release.version;
  const QDate date = QDate::fromString(*release.date, QStringLiteral("yyyy-MM-dd"));
  const QString shown = date.isValid() ? locale.toString(date, QStringLiteral("MMM d, yyyy")) : *release.date;
  return release.version + QStringLiteral(" \u00B7 ") + shown;
}

QString AboutScreen::inlineText(const QString& item) {
  // Markdown would read a leading "#", ">", "-", "+", "*" or "1." as a block; the item is one line
  // of text, so such a start is escaped and only the inline syntax remains. The screen draws the
  // result as Markdown (QTextDocument::setMarkdown), in its own font.
  static const QRegularExpression blockStart(QStringLiteral(R"(^(\s*)(#|>|[+*-]\s|\d+[.)]))"));
  QString text = item;
  if (const auto match = blockStart.match(text); match.hasMatch()) {
    // The mark to escape is the punctuation: "1." becomes "1\.", "# " becomes "\# ".
    const bool numbered = match.captured(2).front().isDigit();
    // capturedEnd(2) - 1 is the mark after the digits: in "12) Fix" group 2 spans 0 to 3, so the
    // backslash goes in at 2 and gives "12\) Fix". A "*" matches only with white space after it,
    // so "*bold*" keeps its emphasis.
    text.insert(numbered ? match.capturedEnd(2) - 1 : match.capturedStart(2), u'\\');
  }
  return text;
}

}  // namespace pellumar::app
