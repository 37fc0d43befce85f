/*
 * Tests how the snippet library is kept in a settings store as JSON under one key. Loading skips
 * elements it cannot read and logs the reason, while saving returns a result whose error explains
 * a refusal and leaves the stored value as it was. The codec for a single snippet is tested
 * separately on JSON objects. Stores live in memory and are created inside the tests, so no
 * library passes from one test to the next. Several tests read the raw bytes around load and save,
 * because reading back through load alone would not show a rewritten value.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <vector>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"
#include "pellumar/core/text/snippets/VoiceSnippetJson.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fixtures/LogCapture.h"
#include "text/snippets/SnippetFixtures.h"

namespace pellumar {
namespace {

using testing::LogCapture;
using testing::snippetNamed;

// The key that load and save use themselves, so the tests can plant a raw value or inspect it
// without going through either.
const QString key = SnippetPreferences::preferenceKey;

// Gives a literal the type QByteArray. The type matters: the same JSON stored as a QString is not
// accepted as a library.
QByteArray json(const char* text) { return QByteArray(text); }

// A library as another version of the application may have stored it: an upper-case id, optional
// keys left out, a key this version does not know, and one element that no longer reads.
const char* const storedLibrary = R"([
  {"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "name": "Signature", "trigger": "insert my signature",
   "content": "Best,\nAna", "enabled": true},
  {"id": "7c9e6679-7425-40de-944b-e07fc1f90ae7", "name": "Address", "trigger": "insert my address",
   "content": "1 Main St", "enabled": false, "aliases": ["my address"], "appBundleIDs": null,
   "usesDateVariable": true, "colour": "blue"},
  {"id": "16fd2706-8baf-433b-82eb-8c7fada847da", "name": "Broken", "trigger": "insert the broken one",
   "content": "lost?"},
  {"id": "9a2b7a3e-3f2b-4a4c-9d3e-2d1c0b9a8f7e", "name": "Date", "trigger": "insert the date",
   "content": "{date}", "enabled": true, "aliases": [], "appBundleIDs": ["org.example.Mail"],
   "usesDateVariable": false}
])";

TEST(SnippetPreferences, OneBadElementCostsOnlyItselfAndTheStoredValueStaysUntilTheUserSaves) {
  InMemorySettingsStore defaults;
  defaults.setData(key, json(storedLibrary));

  // Must exist before load runs, or the line about the skipped element would not be captured.
  LogCapture log;
  const QList<VoiceSnippet> loaded = SnippetPreferences::load(defaults);

  // Four elements are stored and the third has no "enabled" key, so three are left and the later
  // one moves up to index 2.
  ASSERT_EQ(loaded.size(), 3);
  // The stored id is in upper case and this one in lower case; both parse to the same QUuid.
  EXPECT_EQ(loaded[0].id, QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")));
  EXPECT_EQ(loaded[0].name, "Signature");
  EXPECT_EQ(loaded[0].content, "Best,\nAna");
  EXPECT_TRUE(loaded[0].enabled);
  // This element leaves out the three optional keys, which read as empty lists and false.
  EXPECT_TRUE(loaded[0].aliases.isEmpty());
  EXPECT_TRUE(loaded[0].appBundleIDs.isEmpty());
  EXPECT_FALSE(loaded[0].usesDateVariable);
  EXPECT_EQ(loaded[1].name, "Address");
  EXPECT_FALSE(loaded[1].enabled);
  EXPECT_EQ(loaded[1].aliases, QStringList{"my address"});
  EXPECT_TRUE(loaded[1].appBundleIDs.isEmpty());  // null reads as no applications
  // The same element carries the unknown key "colour", which does not stop it from loading.
  EXPECT_TRUE(loaded[1].usesDateVariable);
  EXPECT_EQ(loaded[2].name, "Date");
  EXPECT_EQ(loaded[2].appBundleIDs, QStringList{"org.example.Mail"});

  // The user hears why a snippet is missing, and loading wrote nothing.
  const QStringList lines = log.captured();
  // One bad element gives exactly one line. It counts from zero, so the third element is "element
  // 2", and it names the key at fault.
  ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines[0].contains("element 2")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains("\"enabled\"")) << lines[0].toStdString();
  // Compared byte by byte: load must not write back a tidied library, since that would drop the
  // unreadable element before the user has saved anything.
  EXPECT_EQ(defaults.dataValue(key), json(storedLibrary));

  // Saving what the user holds keeps every snippet that read, in its order, with all its fields.
  ASSERT_TRUE(SnippetPreferences::save(loaded, defaults));
  EXPECT_EQ(SnippetPreferences::load(defaults), loaded);
}

TEST(SnippetPreferences, ValuesThatHoldNoLibraryReadAsEmptyAndAreLeftAsTheyAre) {
  struct Case {
    const char* what;
    // A QVariant, so that a row can hold a value of the wrong type. The last row stores the text
    // of a readable library, and only its being a string makes it count as none.
    QVariant stored;
  };
  const Case cases[] = {
      {"not JSON", QVariant(json("[{\"id\": "))},
      {"not an array", QVariant(json(R"({"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF"})"))},
      {"a string, not data", QVariant(QString::fromLatin1(storedLibrary))},
  };
  for (const Case& c : cases) {
    InMemorySettingsStore defaults;
    defaults.setObject(key, c.stored);
    LogCapture log;
    EXPECT_TRUE(SnippetPreferences::load(defaults).isEmpty()) << c.what;
    // Each unusable value is logged once, so an empty result here can be told from a library that
    // was never saved.
    EXPECT_EQ(log.captured().size(), 1) << c.what;
    EXPECT_EQ(defaults.object(key), c.stored) << c.what;
  }
  // A store without the key also reads as an empty library.
  InMemorySettingsStore empty;
  EXPECT_TRUE(SnippetPreferences::load(empty).isEmpty());
}

TEST(VoiceSnippetJson, RefusesAnElementWithAMissingKeyOrAWrongType) {
  const QByteArray good =
      R"({"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "name": "n", "trigger": "t", "content": "c", "enabled": true})";
  // Proves that the base object is accepted; otherwise a refusal below could come from something
  // other than the one key a row changes.
  ASSERT_TRUE(VoiceSnippetJson::fromJson(QJsonDocument::fromJson(good).object()));

  struct Case {
    const char* key;
    QJsonValue value;  // undefined removes the key
    // A part of the expected error. The id rows show that only the hyphenated form without braces
    // counts as a UUID, and that a null name is "not a string" rather than "missing", because the
    // key is there.
    const char* reason;
  };
  const Case cases[] = {
      {"id", QJsonValue::Undefined, "missing"},
      {"id", QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), "not a UUID"},
      {"id", QStringLiteral("6F9619FF8B86D011B42D00C04FC964FF"), "not a UUID"},
      {"id", QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FG"), "not a UUID"},
      {"name", QJsonValue::Undefined, "missing"},
      {"name", QJsonValue::Null, "not a string"},
      {"trigger", 3, "not a string"},
      {"content", QJsonValue::Undefined, "missing"},
      {"enabled", QJsonValue::Undefined, "missing"},
      {"enabled", QStringLiteral("true"), "not a boolean"},
      {"aliases", QStringLiteral("insert it"), "not an array"},
      {"aliases", QJsonArray{QStringLiteral("a"), 1}, "not an array"},
      {"appBundleIDs", QJsonObject{}, "not an array"},
      {"usesDateVariable", 1, "not a boolean"},
  };
  for (const Case& c : cases) {
    // Parsed afresh for each row, so that one row's change does not carry over into the next.
    QJsonObject object = QJsonDocument::fromJson(good).object();
    if (c.value.isUndefined()) {
      object.remove(QLatin1String(c.key));
    } else {
      object.insert(QLatin1String(c.key), c.value);
    }
    const auto decoded = VoiceSnippetJson::fromJson(object);
    ASSERT_FALSE(decoded) << c.key;
    EXPECT_TRUE(decoded.error().contains(QLatin1String(c.reason))) << c.key << ": " << decoded.error().toStdString();
  }
}

TEST(VoiceSnippetJson, WritesAllEightKeysWithAnUpperCaseId) {
  // Has no aliases, no applications and no date variable, so the test shows that empty and false
  // values are written out and not skipped.
  const VoiceSnippet snippet = snippetNamed("Sig", "insert my signature", "Ana");
  const QJsonObject written = VoiceSnippetJson::toJson(snippet);
  // QJsonObject returns its keys sorted, which is why the expected list is alphabetical.
  EXPECT_EQ(written.keys(), (QStringList{"aliases", "appBundleIDs", "content", "enabled", "id", "name", "trigger",
                                         "usesDateVariable"}));
  // QUuid prints lower-case digits, hence the toUpper.
  EXPECT_EQ(written["id"].toString(), snippet.id.toString(QUuid::WithoutBraces).toUpper());
  EXPECT_TRUE(written["aliases"].isArray());
  EXPECT_EQ(written["usesDateVariable"], QJsonValue(false));
  EXPECT_EQ(VoiceSnippetJson::fromJson(written).value(), snippet);
}

TEST(SnippetPreferences, MoreSnippetsThanTheLibraryLimitAreSavedAndLoadedWhole) {
  QList<VoiceSnippet> many;
  for (int i = 0; i < 60; ++i) {
    // The number makes each name different, and with it each id, since the fixture derives the id
    // from the name.
    const QByteArray name = "Snippet " + QByteArray::number(i);
    // The content mixes non-ASCII letters, quotation marks and a line break, so the comparison at
    // the end also covers JSON escaping and UTF-8.
    VoiceSnippet snippet = snippetNamed(name.constData(), "insert number", "ü ✓ \"quoted\"\n", {"alias"}, {"a.b"});
    // Together with the next line this gives all four combinations of the two flags within the
    // first four snippets: 0 is dated and disabled, 1 neither dated nor disabled, 2 dated and
    // enabled, 3 undated and disabled.
    snippet.usesDateVariable = i % 2 == 0;
    snippet.enabled = i % 3 != 0;
    many.append(snippet);
  }
  // Fails if the limit is ever raised to 60 or more, when this test would no longer go past it.
  ASSERT_GT(many.size(), SnippetPreferences::limit);
  InMemorySettingsStore defaults;
  ASSERT_TRUE(SnippetPreferences::save(many, defaults));
  ASSERT_TRUE(defaults.dataValue(key));
  EXPECT_EQ(SnippetPreferences::load(defaults), many);
}

}  // namespace
}  // namespace pellumar

namespace pellumar {
namespace {

TEST(SnippetPreferences, ATextWithoutAUtf8FormIsRefusedAndTheStoredLibraryStays) {
  InMemorySettingsStore defaults;
  const QList<VoiceSnippet> stored{snippetNamed("Sign", "insert my signature", "Best")};
  ASSERT_TRUE(SnippetPreferences::save(stored, defaults));
  const QByteArray before = *defaults.dataValue(key);

  // The first half of a surrogate pair without its second half. A QString can hold it, but UTF-8
  // has no encoding for it.
  const QChar loneSurrogate(0xD83D);
  struct Case {
    const char* field;
    VoiceSnippet snippet;
  };
  std::vector<Case> cases;
  for (int field = 0; field < 5; ++field) {
    // Needs one alias and one application, because the next line takes the address of element 0 in
    // both lists.
    VoiceSnippet broken = snippetNamed("Broken", "insert broken", "text", {"alias"}, {"app"});
    QString* texts[] = {&broken.name, &broken.trigger, &broken.content, &broken.aliases[0], &broken.appBundleIDs[0]};
    // The pointers lead into broken, so this changes exactly one of its five texts. It has to
    // happen before broken is copied into cases.
    texts[field]->append(loneSurrogate);
    cases.push_back({std::array{"name", "trigger", "content", "alias", "application"}[field], broken});
  }
  for (const Case& c : cases) {
    // A sound snippet goes first, to show that one bad text refuses the whole library instead of
    // saving the rest.
    const auto saved = SnippetPreferences::save({stored[0], c.snippet}, defaults);
    ASSERT_FALSE(saved) << c.field;
    EXPECT_TRUE(saved.error().contains("not valid Unicode")) << saved.error().toStdString();
    EXPECT_EQ(*defaults.dataValue(key), before) << c.field;
  }
}

}  // namespace
}  // namespace pellumar

namespace pellumar {
namespace {

// A store that keeps what it is given only up to a size, and refuses larger values silently, as
// the settings file does past its bound.
class BoundedStore final : public SettingsStore {
 public:
  explicit BoundedStore(qsizetype bound) : bound_(bound) {}
  std::optional<QVariant> object(const QString& k) const override { return inner_.object(k); }
  // Returns nothing, so a caller learns of a refusal only by reading the value back. A value of
  // exactly bound_ bytes is still kept.
  void setObject(const QString& k, const QVariant& value) override {
    if (value.toByteArray().size() <= bound_) inner_.setObject(k, value);
  }
  void removeObject(const QString& k) override { inner_.removeObject(k); }
  QStringList allKeys() const override { return inner_.allKeys(); }
  // Goes through setObject of this class and not the inner store's, so the bound holds for updates
  // too. When change returns no value, the stored one stays.
  void updateObject(const QString& k, const ObjectChange& change) override {
    if (auto value = change(inner_.object(k))) setObject(k, *value);
  }

 private:
  qsizetype bound_;
  InMemorySettingsStore inner_;
};

TEST(SnippetPreferences, ALibraryTheStoreRefusesIsReportedAndTheStoredOneStays) {
  // Room for the single snippet saved first, but not for the import: fifteen contents of 1000
  // characters take 15000 bytes before any names or keys.
  BoundedStore defaults(4096);
  const QList<VoiceSnippet> stored{snippetNamed("Sign", "insert my signature", "Best")};
  ASSERT_TRUE(SnippetPreferences::save(stored, defaults));
  const QByteArray before = *defaults.dataValue(key);

  QList<VoiceSnippet> imported = stored;
  for (int i = 0; i < 15; ++i) {
    const QByteArray name = "Imported " + QByteArray::number(i);
    imported.append(snippetNamed(name.constData(), "insert imported", QByteArray(1000, 'x').constData()));
  }
  const auto saved = SnippetPreferences::save(imported, defaults);
  ASSERT_FALSE(saved) << "a refused library reported as saved";
  EXPECT_TRUE(saved.error().contains(QStringLiteral("too large"))) << saved.error().toStdString();
  // The raw bytes show that the earlier library was neither cut short nor removed, and the load
  // after it that it still reads.
  EXPECT_EQ(*defaults.dataValue(key), before);
  EXPECT_EQ(SnippetPreferences::load(defaults), stored);
}

}  // namespace
}  // namespace pellumar
