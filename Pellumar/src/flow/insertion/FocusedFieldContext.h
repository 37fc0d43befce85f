#pragma once

#include <QObject>
#include <QThreadPool>
#include <memory>

#include "flow/dictation/target/FocusedFieldSource.h"
#include "pellumar/platform/accessibility/FocusedFieldReader.h"
#include "pellumar/platform/desktop/DesktopApplications.h"

namespace pellumar::app {

// The dictation controller's reads of the target's focused field and window, over the desktop's
// accessibility service. The reads block for as long as the target takes to answer, so they run
// on a pool of this object's own; the kind of field, the names, the tone and the project's file
// names are worked out there too, and each answer comes back on the main thread.
class FocusedFieldContext final : public QObject, public FocusedFieldSource {
 public:
  static constexpr qsizetype windowNodeLimit = 600;
  static constexpr qsizetype windowCharacterLimit = 6000;
  static constexpr qsizetype nameLimit = 30;
  static constexpr qsizetype projectFileLimit = 3000;

  // `home` is the user's home folder, which a project root never is; `applications` are the
  // desktop entries the windows of the applications snippets are kept for are known by.
  FocusedFieldContext(platform::FocusedFieldReader& reader, QString home,
                      std::shared_ptr<const platform::DesktopApplications> applications, QObject* parent = nullptr);
  ~FocusedFieldContext() override;

  DictationDestination destinationForHost(const std::optional<QString>& bundleIdentifier) const override;
  void readFocusedField(std::optional<qint64> processIdentifier, std::optional<QString> bundleIdentifier,
                        std::function<void(FocusedFieldSnapshot)> done) override;
  void gatherWindowContext(std::optional<qint64> processIdentifier, DictationDestination destination,
                           std::function<void(DictationContext)> done) override;
  void matchApplications(QString windowName, QStringList chosen, std::function<void(QStringList)> done) override;

  // The context of a window's texts and document for a destination, as gathered in the background.
  static DictationContext contextOf(const platform::WindowContext& window, DictationDestination destination,
                                    const QString& home);

 private:
  platform::FocusedFieldReader& reader_;
  QString home_;
  std::shared_ptr<const platform::DesktopApplications> applications_;
  QThreadPool pool_;
};

}  // namespace pellumar::app
