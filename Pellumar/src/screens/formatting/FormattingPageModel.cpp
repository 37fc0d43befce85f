/*
 * Gathers the stored preferences, the installed models and the command reference into strings and
 * maps that the page can bind to. A pick of level, model or tone is written to the store, and
 * redraw() then reads everything back, so the page shows what the store holds and not the argument
 * of the call. The command search runs apart from that through filterCommands(), with its own
 * signal, and the two switches are read straight from the settings view model. The set of
 * installed models is kept between looks at the disk, so it has to be filled before redraw() uses
 * it.
 */
#include "screens/formatting/FormattingPageModel.h"

#include <QCoreApplication>
#include <QVariantMap>
#include <algorithm>

#include "screens/formatting/FormattingLevelCard.h"
#include "screens/formatting/SpokenCommandsFilter.h"
#include "screens/models/ModelManagerViewModel.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/core/text/commands/LocalVoiceCommandCategory.h"
#include "pellumar/core/text/commands/LocalVoiceCommandPreferences.h"
#include "pellumar/core/text/tone/TranscriptTonePreferences.h"
#include "screens/settings/SettingsViewModel.h"

namespace pellumar::app {

namespace {

QString pageModelText(const char* text) { return QCoreApplication::translate("FormattingPageModel", text); }

// Both texts go into one arg() call, which fills the places in a single pass: a "%2" inside the
// examples would stay as text and not be replaced by the tone's example.
QString toneSubtitle(ToneContext context, TranscriptTone tone) {
  return pageModelText("%1 \u00B7 \u201C%2\u201D").arg(ToneContexts::examples(context), TranscriptTones::example(tone));
}

QVariantList groupList(const QList<LocalVoiceCommandReferenceGroup>& groups) {
  QVariantList list;
  for (const auto& group : groups) {
    // A category name the enum does not know still gets a heading: its raw name in capitals, so
    // its rows are not lost.
    const auto category = LocalVoiceCommandCategories::fromString(group.category);
    QVariantList rows;
    for (const auto& row : group.rows) {
      rows.append(QVariantMap{
          {QStringLiteral("id"), row.id},
          {QStringLiteral("phrases"), u'\u201C' + row.phrases.join(QStringLiteral(" / ")) + u'\u201D'},
          {QStringLiteral("output"), row.output},
          {QStringLiteral("note"), row.note.value_or(QString())},
      });
    }
    list.append(QVariantMap{
        {QStringLiteral("category"), group.category},
        {QStringLiteral("title"), category ? LocalVoiceCommandCategories::displayName(*category) : group.category.toUpper()},
        {QStringLiteral("rows"), rows},
    });
  }
  return list;
}

}  // namespace

FormattingPageModel::FormattingPageModel(SettingsStore& defaults, SettingsViewModel& settings, Sources sources,
                                         QObject* parent)
    : QObject(parent), defaults_(defaults), settings_(settings), sources_(std::move(sources)) {
  // Counted from the member, since the parameter has already been moved from, and only once: the
  // property is CONSTANT and a search does not change the total.
  commandCount_ = SpokenCommandsFilter::commandCount(sources_.commands);
  // The page keeps no copy of the switches, so it passes on the view model's signals;
  // liveDictationChanged is the one that covers commit-on-pause.
  connect(&settings_, &SettingsViewModel::voiceCommandsEnabledChanged, this, &FormattingPageModel::switchesChanged);
  connect(&settings_, &SettingsViewModel::liveDictationChanged, this, &FormattingPageModel::switchesChanged);
  // The first look at the disk comes before redraw(), which works from this set: were it still
  // empty, a saved and downloaded model would be shown as the rules.
  installed_ = sources_.installedChoices();
  redraw();
  filterCommands();
}

std::unique_ptr<FormattingPageModel> FormattingPageModel::forModelManager(ModelManagerViewModel& manager,
                                                                          SettingsStore& defaults,
                                                                          SettingsViewModel& settings, QObject* parent) {
  Sources sources;
  // The hooks hold the manager by reference and ask it anew on each call, so the manager has to
  // outlive the page.
  sources.installedChoices = [&manager] {
    FormattingModelChoices::Installed installed;
    for (const VornPolishModelChoice choice : VornPolishModelChoices::allCases) {
      if (manager.isFormattingInstalled(choice)) installed.insert(choice);
    }
    return installed;
  };
  sources.unsupportedReason = [&manager](VornPolishModelChoice choice) { return manager.formattingUnsupportedReason(choice); };
  sources.textModelBytes = [&manager]() -> std::optional<qint64> {
    const VornPolishModelChoice textModel = VornPolishModelChoice::qwen3_1_7b;
    // A size needs both conditions, a model that runs here and one that is published; if either
    // fails, the offer gets no value instead of a zero.
    if (!manager.formattingUnsupportedReason(textModel).isEmpty() || !manager.isFormattingPublished(textModel))
      return std::nullopt;
    return manager.formattingBundleBytes(textModel);
  };
  auto page = std::make_unique<FormattingPageModel>(defaults, settings, std::move(sources), parent);
  FormattingPageModel* model = page.get();
  using M = ModelManagerViewModel;
  // The signals that follow a look at the disk or the end of a download.
  for (auto signal : {&M::installedModelIDsChanged, &M::installedEngineIDsChanged, &M::localInventoryChanged,
                      &M::downloadingEnhancementChanged}) {
    // With the page as context object, Qt drops the connection when the page is destroyed, so the
    // raw pointer is not used after that.
    QObject::connect(&manager, signal, model, [model] { model->refreshInstalled(); });
  }
  return page;
}

bool FormattingPageModel::voiceCommandsEnabled() const { return settings_.voiceCommandsEnabled(); }

bool FormattingPageModel::commitOnPauseEnabled() const { return settings_.commitOnPauseEnabled(); }

QStringList FormattingPageModel::toneOptions() const {
  QStringList options;
  for (const TranscriptTone tone : TranscriptTones::all) options.append(TranscriptTones::toString(tone));
  return options;
}

QString FormattingPageModel::commandsSubtitle() const { return SpokenCommandsFilter::subtitle(commandCount_); }

// Several signals can follow a single change on disk; comparing the sets lets only a real
// difference cause a redraw. pageShown() does not take this shortcut.
void FormattingPageModel::refreshInstalled() {
  auto installed = sources_.installedChoices();
  if (installed == installed_) return;
  installed_ = std::move(installed);
  redraw();
}

// Rebuilds all the content fields from the store and the cached set without looking for installed
// models itself. Callers that need a fresh look replace installed_ first.
void FormattingPageModel::redraw() {
  const TranscriptFormattingMode mode = TranscriptFormattingPreferences::read(defaults_);
  level_ = TranscriptFormattingModes::toString(mode);
  levelCards_.clear();
  for (const FormattingLevelCard& card : FormattingLevelCard::all()) {
    levelCards_.append(QVariantMap{
        {QStringLiteral("mode"), TranscriptFormattingModes::toString(card.mode)},
        {QStringLiteral("title"), card.title},
        {QStringLiteral("icon"), card.icon},
        {QStringLiteral("tagline"), card.tagline},
        {QStringLiteral("sample"), card.sample},
        {QStringLiteral("verbatim"), card.sampleIsVerbatim},
        {QStringLiteral("strong"), card.sampleIsStrong},
        {QStringLiteral("selected"), card.mode == mode},
        {QStringLiteral("accessibleName"), card.accessibleName()},
    });
  }

  // The saved choice and the effective one can differ: with a saved model whose files are gone,
  // the selection reads as the rules and the explanation gives the reason, while the store keeps
  // the saved value.
  const VornPolishModelChoice saved = VornPolishPreferences::loadChoice(defaults_);
  modelOptions_.clear();
  for (const VornPolishModelChoice choice : FormattingModelChoices::options(saved, installed_))
    modelOptions_.append(VornPolishModelChoices::toString(choice));
  modelSelection_ = VornPolishModelChoices::toString(FormattingModelChoices::effectiveChoice(saved, installed_));
  modelExplanation_ = FormattingModelChoices::explanation(saved, installed_, sources_.unsupportedReason(saved));
  // While the rules format, until it is downloaded, the card tells of the text model that can be.
  if (FormattingModelChoices::effectiveChoice(saved, installed_) == VornPolishModelChoice::rules) {
    // The offer is empty when the model is installed or cannot run here, and then the explanation
    // gets no trailing space.
    if (const QString offer = FormattingModelChoices::textModelOffer(installed_, sources_.textModelBytes());
        !offer.isEmpty())
      modelExplanation_ += u' ' + offer;
  }

  toneRows_.clear();
  for (const ToneContext context : ToneContexts::all) {
    const TranscriptTone tone = TranscriptTonePreferences::load(context, defaults_);
    const QString title = ToneContexts::displayName(context);
    toneRows_.append(QVariantMap{
        {QStringLiteral("context"), ToneContexts::toString(context)},
        {QStringLiteral("title"), title},
        {QStringLiteral("subtitle"), toneSubtitle(context, tone)},
        {QStringLiteral("pickerLabel"), tr("%1 tone").arg(title)},
        {QStringLiteral("tone"), TranscriptTones::toString(tone)},
    });
  }
  // Emitted once, after the last field is set, because the content properties share this signal
  // and a binding may read any of them in response.
  emit contentChanged();
}

void FormattingPageModel::filterCommands() {
  const auto groups = SpokenCommandsFilter::filtered(sources_.commands, commandsQuery_);
  commandGroups_ = groupList(groups);
  // Quotes the query as typed, not the trimmed text that was searched for. It is cleared on a
  // match, so that an earlier message does not linger.
  noMatchText_ = groups.isEmpty() ? SpokenCommandsFilter::noMatchText(commandsQuery_) : QString();
  emit commandsChanged();
}

// A name that is not a known level is ignored, leaving store and page as they were.
void FormattingPageModel::chooseLevel(const QString& mode) {
  const auto chosen = TranscriptFormattingModes::fromString(mode);
  if (!chosen) return;
  TranscriptFormattingPreferences::save(*chosen, defaults_);
  redraw();
}

void FormattingPageModel::chooseModel(const QString& choice) {
  const auto chosen = VornPolishModelChoices::fromString(choice);
  // A known name is not enough: it must also be in the menu as last drawn, so a model that is
  // neither installed nor offered cannot be stored.
  if (!chosen || !modelOptions_.contains(choice)) return;
  VornPolishPreferences::save(*chosen, defaults_);
  redraw();
}

void FormattingPageModel::setVoiceCommandsEnabled(bool enabled) {
  // The store first: the dictation reads the key, and whoever follows the published flag finds it written.
  LocalVoiceCommandPreferences::setEnabled(enabled, defaults_);
  // Comes last because its change signal may run listeners at once, this page's switchesChanged
  // among them.
  settings_.setVoiceCommandsEnabled(enabled);
}

void FormattingPageModel::setCommitOnPauseEnabled(bool enabled) { settings_.setCommitOnPauseEnabled(enabled); }

void FormattingPageModel::chooseTone(const QString& context, const QString& tone) {
  const auto kind = ToneContexts::fromString(context);
  const auto chosen = TranscriptTones::fromString(tone);
  // Both names must be known before anything is saved, so a bad tone cannot overwrite the one
  // stored for a valid context.
  if (!kind || !chosen) return;
  TranscriptTonePreferences::save(*chosen, *kind, defaults_);
  redraw();
}

void FormattingPageModel::setCommandsQuery(const QString& query) {
  // Setting the same text again does nothing, which also stops a two-way bound search field from
  // looping.
  if (query == commandsQuery_) return;
  commandsQuery_ = query;
  filterCommands();
}

// An unknown name is returned unchanged, so the menu shows the raw value and not a blank entry.
QString FormattingPageModel::modelTitle(const QString& choice) const {
  const auto chosen = VornPolishModelChoices::fromString(choice);
  return chosen ? FormattingModelChoices::formattingDisplayName(*chosen) : choice;
}

QString FormattingPageModel::toneTitle(const QString& tone) const {
  const auto chosen = TranscriptTones::fromString(tone);
  return chosen ? TranscriptTones::displayName(*chosen) : tone;
}

// Reads the disk and redraws even when the installed set is the same, since preferences may have
// changed while the page was away.
void FormattingPageModel::pageShown() {
  installed_ = sources_.installedChoices();
  redraw();
  emit switchesChanged();
  // Cleared directly and not through setCommandsQuery(), which would return early on an already
  // empty query and skip the filtering and its signal.
  commandsQuery_.clear();
  filterCommands();
}

}  // namespace pellumar::app
