#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/identity/ReleaseNotes.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "screens/updates/UpdatesViewModel.h"

namespace pellumar::app {

// The About page: who the application is and which version runs, the release notes of the
// running minor series in the what's-new sheet, the diagnostic report for support and the links
// to the product site, and the update choices of the application's update model. Main thread.
class AboutScreen final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
  Q_PROPERTY(QString productVersion READ productVersion CONSTANT)
  Q_PROPERTY(QString whatsNewTitle READ whatsNewTitle CONSTANT)
  Q_PROPERTY(QString feedbackDetail READ feedbackDetail CONSTANT)
  Q_PROPERTY(QString releaseNotesFallback READ releaseNotesFallback CONSTANT)
  Q_PROPERTY(QString madeBy READ madeBy CONSTANT)
  Q_PROPERTY(QString copyReportLabel READ copyReportLabel NOTIFY copiedReportChanged)
  Q_PROPERTY(bool copiedReport READ copiedReport NOTIFY copiedReportChanged)
  Q_PROPERTY(bool showsWhatsNew READ showsWhatsNew NOTIFY showsWhatsNewChanged)
  // The sheet's releases, read when it opens: version, heading, groups (title, items as rich text).
  Q_PROPERTY(QVariantList releases READ releases NOTIFY showsWhatsNewChanged)
  // The update model whose switch and check the Updates section shows; null: the section is hidden.
  Q_PROPERTY(pellumar::app::UpdatesViewModel* updates READ updates CONSTANT)

 public:
  struct Services {
    QString version;
    QString build;
    // The product site's base address (scheme and host).
    QUrl site;
    platform::Pasteboard* pasteboard = nullptr;
    // The text of the diagnostic report, made when it is copied.
    RequiredHook<QString()> report{"AboutScreen.Services.report"};
    // Opens an address in the desktop's browser.
    RequiredHook<void(const QUrl&)> openUrl{"AboutScreen.Services.openUrl"};
    // The shipped release history; absent when it is missing or unreadable.
    RequiredHook<std::optional<QString>()> releaseHistory{"AboutScreen.Services.releaseHistory"};
    // Runs `work` after `milliseconds` on the main thread (a single-shot timer; tests run it by hand).
    RequiredHook<void(int milliseconds, std::function<void()> work)> schedule{"AboutScreen.Services.schedule"};
    QLocale locale;
    UpdatesViewModel* updates = nullptr;
  };

  static constexpr int copiedFeedbackMs = 2000;

  explicit AboutScreen(Services services, QObject* parent = nullptr);

  QString versionLine() const;
  QString productVersion() const;
  QString whatsNewTitle() const;
  QString feedbackDetail() const;
  QString releaseNotesFallback() const;
  QString madeBy() const;
  bool copiedReport() const { return copiedReport_; }
  QString copyReportLabel() const;
  bool showsWhatsNew() const { return showsWhatsNew_; }
  QVariantList releases() const;
  UpdatesViewModel* updates() const { return services_.updates; }

  // The section was selected: the page starts with the sheet closed and the button unpressed.
  Q_INVOKABLE void appeared();
  // The site's addresses by name: "website", "help", "changelog", "privacy", "feedback".
  Q_INVOKABLE QUrl address(const QString& name) const;
  Q_INVOKABLE void openLink(const QString& name);
  // Replaces the clipboard with exactly the report; the button reads "Copied" for 2 seconds.
  Q_INVOKABLE void copyReport();
  Q_INVOKABLE void showWhatsNew();
  Q_INVOKABLE void dismissWhatsNew();

  // "1.4.2 · Jan 5, 2026": the date in `locale` when it is a year-month-day, else as written.
  static QString heading(const ReleaseNotes& release, const QLocale& locale);
  // A release-note item read as Markdown (QTextDocument::setMarkdown) with its inline marks
  // (links, emphasis, code) as rich text; a block start ("# ", "> ", "- ", "1.") stays as written.
  static QString inlineText(const QString& item);

 signals:
  void copiedReportChanged();
  void showsWhatsNewChanged();

 private:
  Services services_;
  bool copiedReport_ = false;
  bool showsWhatsNew_ = false;
  std::vector<ReleaseNotes> releases_;
};

}  // namespace pellumar::app
