/*
 * Supplies the About page with its texts, links, report button and what's-new sheet. The texts and
 * addresses are computed from the services given at construction. Two flags, for the copied label
 * and the open sheet, hold the page's changing state, and each change is followed by its signal.
 * Release notes are loaded when the sheet opens and turned into rich text when the screen reads
 * them.
 */
#include "screens/aboutpage/AboutScreen.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QVariantMap>

namespace pellumar::app {

namespace {
const QString maker = QStringLiteral("Tidewright");
}  // namespace

AboutScreen::AboutScreen(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {}

QString AboutScreen::versionLine() const {
  return tr("Version %1 (%2)").arg(services_.version, services_.build);
}
QString AboutScreen::productVersion() const { return QStringLiteral("Pellumar ") + services_.version; }
QString AboutScreen::whatsNewTitle() const {
  return tr("What's new in %1").arg(ReleaseNotes::minorVersion(services_.version));
}
// Only the host is shown, without the scheme or a path.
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
  // Works on a copy, so setPath does not change the base address kept in the services. It replaces
  // the whole path: "help" gives "/help".
  QUrl url = services_.site;
  if (name == QStringLiteral("website")) return url;
  // An unlisted name gives an empty QUrl, which is not valid, so openLink opens nothing for it.
  if (!paths.contains(name)) return {};
  url.setPath(u'/' + name);
  return url;
}

void AboutScreen::openLink(const QString& name) {
  const QUrl url = address(name);
  if (url.isValid()) services_.openUrl(url);
}

void AboutScreen::copyReport() {
  if (services_.pasteboard) {
    services_.pasteboard->write({});
    platform::copyPlainText(*services_.pasteboard, services_.report());
  }
  copiedReport_ = true;
  emit copiedReportChanged();
  // Every press starts its own wait; the first to end turns the label back.
  QPointer<AboutScreen> self(this);
  // The wait can outlast the page, so self is tested before any member is touched. The flag is
  // tested too: if appeared() or an earlier wait has already turned the label back, no second
  // signal is sent.
  services_.schedule(copiedFeedbackMs, [this, self] {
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
  // While the sheet is open, another call neither reads the history again nor emits a signal.
  if (showsWhatsNew_) return;
  const auto history = services_.releaseHistory();
  // An absent history leaves an empty list and the sheet still opens. The list is filled before
  // the signal below, because that signal is also what tells the screen to read releases again.
  releases_ = history ? ReleaseNotes::series(*history, services_.version) : std::vector<ReleaseNotes>{};
  showsWhatsNew_ = true;
  emit showsWhatsNewChanged();
}

void AboutScreen::dismissWhatsNew() {
  if (!showsWhatsNew_) return;
  // The loaded releases stay in place after closing; the next opening replaces them.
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
  // "2026-01-05" is shown as "Jan 5, 2026" in an English locale. Text that does not parse as a
  // date is shown as it stands.
  const QString shown = date.isValid() ? locale.toString(date, QStringLiteral("MMM d, yyyy")) : *release.date;
  return release.version + QStringLiteral(" \u00B7 ") + shown;
}

QString AboutScreen::inlineText(const QString& item) {
  // Markdown would read a leading "#", ">", "-", "+", "*" or "1." as a block; the item is one line
  // of text, so such a start is escaped and only the inline syntax remains.
  static const QRegularExpression blockStart(QStringLiteral(R"(^(\s*)(#|>|[+*-]\s|\d+[.)]))"));
  QString text = item;
  if (const auto match = blockStart.match(text); match.hasMatch()) {
    // The mark to escape is the punctuation: "1." becomes "1\.", "# " becomes "\# ".
    const bool numbered = match.captured(2).front().isDigit();
    // For "12) x" the captured mark ends at 3, so the backslash goes in at 2 and gives "12\) x".
    // For "  # x" the mark starts at 2, after the spaces, and the result is "  \# x".
    text.insert(numbered ? match.capturedEnd(2) - 1 : match.capturedStart(2), u'\\');
  }
  QTextDocument document;
  // Tags in an item are text, not markup.
  document.setMarkdown(text, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                             QTextDocument::MarkdownNoHTML));
  // Only the inline marks are kept, as plain tags: the screen draws them in its own font and
  // colours, its links included.
  QString html;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // Should the text still yield several blocks, they are joined by a space, so the result stays
    // one line.
    if (block != document.begin()) html += u' ';
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      const QTextFragment part = fragment.fragment();
      if (!part.isValid()) continue;
      const QTextCharFormat format = part.charFormat();
      // Escaping comes before the tags are added; afterwards it would turn the tags themselves
      // into visible text.
      QString piece = part.text().toHtmlEscaped();
      if (format.fontFixedPitch()) piece = QStringLiteral("<code>") + piece + QStringLiteral("</code>");
      if (format.fontItalic()) piece = QStringLiteral("<i>") + piece + QStringLiteral("</i>");
      if (format.fontWeight() >= QFont::DemiBold) piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
      // The link wraps the other tags, so bold code in a link nests as a, b, code. Both values go
      // in through one arg call, which keeps a "%2F" inside the address from being read as a
      // placeholder.
      if (format.isAnchor())
        piece = QStringLiteral("<a href=\"%1\">%2</a>").arg(format.anchorHref().toHtmlEscaped(), piece);
      html += piece;
    }
  }
  return html;
}

}  // namespace pellumar::app
