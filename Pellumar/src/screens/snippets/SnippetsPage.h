#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "screens/snippets/SnippetAppChoice.h"
#include "screens/snippets/SnippetEditorModel.h"
#include "screens/snippets/SnippetsViewModel.h"

namespace pellumar::app {

// What the Snippets page, its editor sheet and its try-it card show, over the one library model:
// the card's subtitle and rows, the undo bar and message, the try-it result, and which snippet
// the editor holds. Main thread only.
class SnippetsPage final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY listChanged)
  Q_PROPERTY(bool libraryEmpty READ libraryEmpty NOTIFY listChanged)
  Q_PROPERTY(bool noMatch READ noMatch NOTIFY listChanged)
  // One map per shown snippet: id, name, enabled, trigger, romanized, aliases, apps, preview.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY listChanged)
  Q_PROPERTY(QStringList starterNames READ starterNames CONSTANT)
  Q_PROPERTY(bool hasDeleted READ hasDeleted NOTIFY deletedChanged)
  Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY messageChanged)
  Q_PROPERTY(QString message READ message NOTIFY messageChanged)
  Q_PROPERTY(QString testPhrase READ testPhrase WRITE setTestPhrase NOTIFY tryItChanged)
  Q_PROPERTY(QString testBundleID READ testBundleID WRITE setTestBundleID NOTIFY tryItChanged)
  // "" (everywhere) and then the id of every installed application.
  Q_PROPERTY(QStringList testOptions READ testOptions NOTIFY appsChanged)
  Q_PROPERTY(QString resultText READ resultText NOTIFY tryItChanged)
  Q_PROPERTY(bool resultIsPlaceholder READ resultIsPlaceholder NOTIFY tryItChanged)
  Q_PROPERTY(bool showsNoMatches READ showsNoMatches NOTIFY tryItChanged)
  Q_PROPERTY(int matchCount READ matchCount NOTIFY tryItChanged)
  Q_PROPERTY(QString matchLabel READ matchLabel NOTIFY tryItChanged)
  Q_PROPERTY(QString matchNames READ matchNames NOTIFY tryItChanged)
  Q_PROPERTY(pellumar::app::SnippetEditorModel* editor READ editor NOTIFY editorChanged)

 public:
  struct Services {
    // The applications a snippet can be limited to.
    RequiredHook<QList<SnippetAppChoice>()> installedApps{"SnippetsPage.Services.installedApps"};
    platform::Pasteboard* pasteboard = nullptr;
    // Show an open or a save panel and answer the chosen path (nothing when cancelled).
    RequiredHook<void(std::function<void(QString)>)> chooseImportFile{"SnippetsPage.Services.chooseImportFile"};
    RequiredHook<void(const QString& proposedName, std::function<void(QString)>)> chooseExportFile{
        "SnippetsPage.Services.chooseExportFile"};
  };

  SnippetsPage(SnippetsViewModel& library, Services services, QObject* parent = nullptr);
  ~SnippetsPage() override;

  SnippetsViewModel& library() { return library_; }
  QString search() const { return library_.search(); }
  void setSearch(const QString& search) { library_.setSearch(search); }
  QString subtitle() const;
  bool libraryEmpty() const { return library_.snippets().isEmpty(); }
  bool noMatch() const { return !libraryEmpty() && library_.filteredSnippets().isEmpty(); }
  QVariantList rows() const;
  QStringList starterNames() const;
  bool hasDeleted() const { return library_.deleted().has_value(); }
  bool hasMessage() const { return library_.message().has_value(); }
  QString message() const { return library_.message().value_or(QString()); }
  QString testPhrase() const { return library_.testPhrase(); }
  void setTestPhrase(const QString& phrase) { library_.setTestPhrase(phrase); }
  QString testBundleID() const { return library_.testBundleID(); }
  void setTestBundleID(const QString& bundleID) { library_.setTestBundleID(bundleID); }
  QStringList testOptions() const;
  QString resultText() const;
  bool resultIsPlaceholder() const { return library_.testPhrase().isEmpty(); }
  bool showsNoMatches() const;
  int matchCount() const;
  QString matchLabel() const;
  QString matchNames() const;
  SnippetEditorModel* editor() const { return editor_.get(); }

  // The one-line preview of an expanded text: its first line, with " ⏎" when more follow.
  static QString preview(const QString& text);
  // The application's name among the installed ones, or the identifier.
  QString appName(const QString& id) const;

  // The page came on screen: the installed applications are read again.
  Q_INVOKABLE void pageShown();
  Q_INVOKABLE QString testOptionTitle(const QString& option) const;
  Q_INVOKABLE void clearSearch() { setSearch(QString()); }
  Q_INVOKABLE void dismissMessage() { library_.setMessage(std::nullopt); }
  Q_INVOKABLE void undoDelete() { library_.undoDelete(); }
  Q_INVOKABLE void addSnippet();
  Q_INVOKABLE void startFromExample(int index);
  Q_INVOKABLE void editSnippet(const QString& id);
  Q_INVOKABLE void duplicateSnippet(const QString& id);
  Q_INVOKABLE void deleteSnippet(const QString& id);
  Q_INVOKABLE void setSnippetEnabled(const QString& id, bool enabled);
  Q_INVOKABLE void copyContent(const QString& id);
  Q_INVOKABLE void closeEditor();
  Q_INVOKABLE void importSnippets();
  Q_INVOKABLE void exportSnippets();

 signals:
  void searchChanged();
  void listChanged();
  void deletedChanged();
  void messageChanged();
  void tryItChanged();
  void appsChanged();
  void editorChanged();

 private:
  std::optional<VoiceSnippet> find(const QString& id) const;
  // The library's expansion of the test phrase, worked out once per change of the card's inputs
  // however many of its texts a redraw reads.
  const SnippetPreview& result() const;
  void openEditor(const VoiceSnippet& snippet);

  SnippetsViewModel& library_;
  Services services_;
  QList<SnippetAppChoice> apps_;
  std::unique_ptr<SnippetEditorModel> editor_;
  mutable std::optional<SnippetPreview> result_;
};

}  // namespace pellumar::app
