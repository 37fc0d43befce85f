// What a History row shows and offers, derived from its record alone.
#include <gtest/gtest.h>

#include "screens/historypage/HistoryRecordRowModel.h"
#include "screens/historypage/VornMenuContent.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"

namespace pellumar::app {
namespace {

using storage::DictationRecord;
using storage::DictationStatus;

// A missing transcript (nullopt) and an empty one (QString()) are different inputs here. The audio
// path only has to be present; no file is put there. The email category is what the submenu test
// expects to find checked.
DictationRecord made(DictationStatus status, std::optional<QString> text, bool withAudio) {
  DictationRecord record;
  record.id = QUuid::createUuid();
  record.status = status;
  record.finalTranscript = std::move(text);
  if (withAudio) record.recoveryAudioPath = QStringLiteral("/recovery/a.sealed");
  record.category = storage::DictationCategory::email;
  return record;
}

TEST(HistoryRecordRowModelTest, ShowMoreCountsUserPerceivedCharacters) {
  const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");  // one character, 8 code units
  const QString accented = QStringLiteral("e\u0301");                                  // one character, 2 code units
  // The control appears from 111 characters on. 109 letters and one family make 110 characters but
  // 117 code units, so a count of units would wrongly show it. Likewise 110 accented letters are
  // 220 units and still need no control.
  const struct {
    QString text;
    bool showsMore;
  } cases[] = {
      {QString(110, QLatin1Char('a')), false},
      {QString(111, QLatin1Char('a')), true},
      {QString(109, QLatin1Char('a')) + family, false},
      {QString(109, QLatin1Char('a')) + family + family, true},
      {accented.repeated(110), false},
      {accented.repeated(111), true},
      {QString(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HistoryRecordRowModel::showsMoreControl(c.text), c.showsMore)
        << HistoryRecordRowModel::characterCount(c.text) << " characters in " << c.text.size() << " units";
  }
}

TEST(HistoryRecordRowModelTest, TheTranscriptFallsBackToTheFailureThenToANotice) {
  DictationRecord record = made(DictationStatus::failed, std::nullopt, false);
  EXPECT_EQ(HistoryRecordRowModel::transcript(record), QStringLiteral("This dictation did not finish."));
  record.errorMessage = QStringLiteral("Local transcription failed.");
  EXPECT_EQ(HistoryRecordRowModel::transcript(record), QStringLiteral("Local transcription failed."));
  // The error message is still set, so this shows the order: a transcript that is present wins
  // even when empty, and only a missing one lets the failure text through.
  record.finalTranscript = QString();
  EXPECT_EQ(HistoryRecordRowModel::transcript(record), QString()) << "an empty transcript is still the transcript";
}

// Only a failed record that kept its recording is recoverable; only a non-empty transcript is
// copied, so an empty one never clears the clipboard.
TEST(HistoryRecordRowModelTest, RecoverableAndCopyableRecords) {
  // Status and recording are varied separately: transcribing or inserted records with audio are
  // not recoverable, nor is a failed one without it. Copying depends on the text, so an inserted
  // and a ready record can both be copied.
  const struct {
    const char* name;
    DictationStatus status;
    std::optional<QString> text;
    bool withAudio;
    bool recoverable;
    bool copyable;
  } cases[] = {
      {"failed with audio", DictationStatus::failed, std::nullopt, true, true, false},
      {"failed without audio", DictationStatus::failed, std::nullopt, false, false, false},
      {"transcribing with audio", DictationStatus::transcribing, std::nullopt, true, false, false},
      {"inserted with audio left", DictationStatus::inserted, QStringLiteral("hello"), true, false, true},
      {"ready", DictationStatus::ready, QStringLiteral("hello"), false, false, true},
      {"empty transcript", DictationStatus::ready, QString(), false, false, false},
  };
  for (const auto& c : cases) {
    const DictationRecord record = made(c.status, c.text, c.withAudio);
    EXPECT_EQ(HistoryRecordRowModel::isRecoverable(record), c.recoverable) << c.name;
    EXPECT_EQ(HistoryRecordRowModel::copyableText(record).has_value(), c.copyable) << c.name;
  }
}

TEST(HistoryRecordRowModelTest, CopyingAnEmptyTranscriptLeavesTheClipboardAlone) {
  pellumar::testing::FakePasteboard pasteboard;
  ASSERT_TRUE(platform::copyPlainText(pasteboard, QStringLiteral("what the user copied")));
  // The change count is kept as well as the content, because writing the same text again would
  // leave the content equal and could be seen only in the count.
  const qint64 before = pasteboard.changeCount();
  EXPECT_FALSE(HistoryRecordRowModel::copy(made(DictationStatus::ready, QString(), false), pasteboard));
  // The missing transcript is tried next to the empty one: this record can be recovered but has
  // nothing to copy.
  EXPECT_FALSE(HistoryRecordRowModel::copy(made(DictationStatus::failed, std::nullopt, true), pasteboard));
  EXPECT_EQ(pasteboard.changeCount(), before);
  EXPECT_EQ(pasteboard.items().front().at(QStringLiteral("text/plain")), QByteArray("what the user copied"));

  EXPECT_TRUE(HistoryRecordRowModel::copy(made(DictationStatus::ready, QStringLiteral("Résumé sent"), false), pasteboard));
  // The pasteboard holds bytes, so the accented letters have to come back unchanged when read as
  // UTF-8.
  EXPECT_EQ(QString::fromUtf8(pasteboard.items().front().at(QStringLiteral("text/plain"))), QStringLiteral("Résumé sent"));
}

// Separators are written as "---", so that a whole menu, dividers included, can be compared as one
// list.
QStringList titles(const std::vector<VornMenuContent::Entry>& entries) {
  QStringList out;
  for (const auto& entry : entries)
    out << (entry.kind == VornMenuContent::Entry::Kind::separator ? QStringLiteral("---") : entry.title);
  return out;
}

TEST(HistoryRecordRowModelTest, TheMenuHasSevenEntriesAtMostAndFourAtLeast) {
  QStringList ran;
  // Each action only notes its name, so running the entries shows which action each of them is
  // tied to.
  HistoryRecordRowModel::Actions actions;
  actions.copy = [&] { ran << QStringLiteral("copy"); };
  actions.retry = [&] { ran << QStringLiteral("retry"); };
  actions.correctSpelling = [&] { ran << QStringLiteral("spelling"); };
  actions.setCategory = [&](storage::DictationCategory category) { ran << storage::toString(category); };
  actions.deleteRecord = [&] { ran << QStringLiteral("delete"); };
  actions.toggleSelection = [&] { ran << QStringLiteral("toggle"); };

  // Copyable and recoverable at once: an inserted transcript whose record failed afterwards.
  DictationRecord both = made(DictationStatus::failed, QStringLiteral("half of it"), true);
  // Copyable, recoverable and not selected gives all seven entries. The shortest menu below has a
  // record that is neither and is already selected, so copy, spelling and retry drop out and
  // "Select" becomes "Deselect".
  const auto longest = VornMenuContent(HistoryRecordRowModel::menuItems(both, false, actions)).entries();
  EXPECT_EQ(titles(longest), (QStringList{QStringLiteral("Copy text"), QStringLiteral("Correct spelling\u2026"),
                                          QStringLiteral("Try again"), QStringLiteral("Category"),
                                          QStringLiteral("Select"), QStringLiteral("---"),
                                          QStringLiteral("Delete dictation")}));
  const auto shortest =
      VornMenuContent(HistoryRecordRowModel::menuItems(made(DictationStatus::failed, std::nullopt, false), true, actions))
          .entries();
  EXPECT_EQ(titles(shortest), (QStringList{QStringLiteral("Category"), QStringLiteral("Deselect"), QStringLiteral("---"),
                                           QStringLiteral("Delete dictation")}));
  EXPECT_EQ(shortest[1].symbol, QStringLiteral("checkmark.square.fill"));

  for (const auto& entry : longest) {
    EXPECT_EQ(entry.isDestructive, entry.title == QStringLiteral("Delete dictation")) << entry.title.toStdString();
    // An entry may have nothing to run. The seven entries leave five names in the list below,
    // since Category and the separator add none.
    if (entry.run) entry.run();
  }
  EXPECT_EQ(ran, (QStringList{QStringLiteral("copy"), QStringLiteral("spelling"), QStringLiteral("retry"),
                              QStringLiteral("toggle"), QStringLiteral("delete")}));

  // The category submenu: eight categories, only the record's own checked, each one picks itself.
  const auto& categories = longest[3].children;
  // Stops the test on a wrong count, because ran[1] below is read by position.
  ASSERT_EQ(categories.size(), 8u);
  ran.clear();
  for (const auto& entry : categories) {
    // In this submenu a symbol is present only on the record's own category, which made() set to
    // email.
    EXPECT_EQ(entry.symbol.has_value(), entry.title == QStringLiteral("Email")) << entry.title.toStdString();
    // Called without a check, unlike above: each category must have something to run.
    entry.run();
  }
  EXPECT_EQ(ran.size(), 8);
  EXPECT_EQ(ran[1], QStringLiteral("email")) << "the current category is picked all the same";
}

TEST(HistoryRecordRowModelTest, MenuEntriesFollowTheLabelRules) {
  std::vector<VornMenuItem> items{
      VornMenuItem::makeAction(QStringLiteral("Checked"), QStringLiteral("star"), [] {}, false, true),
      VornMenuItem::makeAction(QStringLiteral("Plain"), std::nullopt, [] {}),
      VornMenuItem::makeSubmenu(QStringLiteral("Nested"), QStringLiteral("folder"), {}),
      VornMenuItem::makeDivider(),
  };
  // Set on the finished items, because the calls that make a submenu and a divider above are given
  // no such values. The entries must leave these fields out.
  items[2].isChecked = true;
  items[2].isDestructive = true;
  items[3].title = QStringLiteral("never shown");
  const auto entries = VornMenuContent(items).entries();
  // The item has both a "star" and a check, and there is one place for a symbol, so the check
  // wins.
  EXPECT_EQ(entries[0].symbol, VornMenuContent::checkmarkSymbol) << "the check mark replaces the symbol";
  EXPECT_EQ(entries[1].symbol, std::nullopt);
  EXPECT_EQ(entries[2].kind, VornMenuContent::Entry::Kind::submenu);
  EXPECT_EQ(entries[2].symbol, QStringLiteral("folder")) << "a submenu shows no check";
  EXPECT_FALSE(entries[2].isDestructive);
  // A submenu without items stays in the list as a submenu with no children and is not dropped.
  EXPECT_TRUE(entries[2].children.empty());
  EXPECT_EQ(entries[3].kind, VornMenuContent::Entry::Kind::separator);
  EXPECT_TRUE(entries[3].title.isEmpty());
}

}  // namespace
}  // namespace pellumar::app
