/*
 * Checks how a bundle identifier leads to an identity policy, and how names, the support folder
 * and the settings store follow from that policy. A table runs a production and a test policy
 * through the naming functions, while the later tests pick the policy itself and the store it
 * opens. Fakes supply the home folder and the settings stores. The provider's count of opened
 * suites shows whether a store was opened by name or was the standard one.
 */
#include <gtest/gtest.h>

#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakeSettingsStoreProvider.h"

namespace pellumar {
namespace {

using platform::FakeFileLocations;
using platform::FakeSettingsStoreProvider;

struct IdentityCase {
  // Becomes the suffix of the generated test name, where GoogleTest accepts only letters, digits
  // and underscores, and it must be unique in the table.
  const char* name;
  BundleIdentifierPolicy policy;
  const char* resolved;
  const char* modelsFolder;
  const char* secretStoreService;
  const char* supportRoot;  // under /home/u/.local/share
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// IdentityCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const IdentityCase& c, std::ostream* out) { *out << c.name; }

class DerivedNames : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(DerivedNames, FollowTheIdentity) {
  const IdentityCase& c = GetParam();
  EXPECT_EQ(RuntimeIdentity::resolvedBundleID(c.policy), QString::fromUtf8(c.resolved));
  EXPECT_EQ(RuntimeIdentity::modelsFolderName(c.policy), QString::fromUtf8(c.modelsFolder));
  EXPECT_EQ(RuntimeIdentity::secretStoreServiceName(c.policy), QString::fromUtf8(c.secretStoreService));

  // The fake gets the bare data folder; the identifier and the closing slash in the expected root
  // come from applicationSupportRoot. For production, /home/u/.local/share becomes
  // /home/u/.local/share/com.pellumar.app/.
  FakeFileLocations locations(QStringLiteral("/home/u/.local/share"));
  auto root = RuntimeIdentity::applicationSupportRoot(locations, c.policy);
  // Stops here on an error, because the next line dereferences the result and that needs a value.
  ASSERT_TRUE(root);
  EXPECT_EQ(*root, QString::fromUtf8(c.supportRoot));
}

INSTANTIATE_TEST_SUITE_P(
    Identities, DerivedNames,
    ::testing::Values(
        IdentityCase{"production", BundleIdentifierPolicy::production(), "com.pellumar.app", "Pellumar",
                     "com.pellumar.app.vault", "/home/u/.local/share/com.pellumar.app/"},
        // The whole test identifier follows the prefix with no separator, and nothing of the
        // production identifier leaks into the test names.
        IdentityCase{"qa", BundleIdentifierPolicy::qa(QStringLiteral("org.example.pellumar-qa")),
                     "org.example.pellumar-qa", "Pellumar.QA.org.example.pellumar-qa", "org.example.pellumar-qa.vault",
                     "/home/u/.local/share/org.example.pellumar-qa/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RuntimeIdentity, PolicyFromBundleIdentifier) {
  const QStringList allowed{QStringLiteral("com.pellumar.app.qa"), QStringLiteral("com.pellumar.app")};
  struct Case {
    // An empty optional means the running program has no bundle identifier, which gives production
    // even when test identifiers are allowed.
    std::optional<QString> bundle;
    QStringList allowed;
    BundleIdentifierPolicy expected;
  } cases[] = {
      {QStringLiteral("com.pellumar.app"), {}, BundleIdentifierPolicy::production()},
      // The production comparison comes first, even when the list names it too.
      {QStringLiteral("com.pellumar.app"), allowed, BundleIdentifierPolicy::production()},
      {QStringLiteral("com.pellumar.app.qa"), allowed, BundleIdentifierPolicy::qa(QStringLiteral("com.pellumar.app.qa"))},
      // The application asks with an empty list: a foreign identifier is no test identity.
      {QStringLiteral("com.pellumar.app.qa"), {}, BundleIdentifierPolicy::production()},
      {std::nullopt, allowed, BundleIdentifierPolicy::production()},
  };
  for (const Case& c : cases) {
    // The missing identifier has no text of its own, so the failure message prints a placeholder
    // for it.
    EXPECT_EQ(RuntimeIdentity::policy(c.bundle, c.allowed), c.expected) << qPrintable(c.bundle.value_or("<none>"));
  }
}

TEST(RuntimeIdentity, SettingsStoreChoice) {
  FakeSettingsStoreProvider provider(QStringLiteral("com.pellumar.app.qa"));

  // A test identity naming the running bundle itself is the standard store, not a suite.
  EXPECT_EQ(RuntimeIdentity::userDefaults(provider, BundleIdentifierPolicy::qa(QStringLiteral("com.pellumar.app.qa"))),
            provider.standardStore());
  // Comparing the store alone would not show a suite that was opened and then thrown away; the
  // count does.
  EXPECT_EQ(provider.suiteOpenCount(), 0);

  auto suite = RuntimeIdentity::userDefaults(provider, BundleIdentifierPolicy::qa(QStringLiteral("other.suite")));
  EXPECT_NE(suite, provider.standardStore());
  EXPECT_EQ(provider.suiteOpenCount(), 1);
  // Writes through the suite and looks in the standard store, which proves the two keep separate
  // values and are not just two handles to the same data.
  suite->setString(QStringLiteral("k"), QStringLiteral("v"));
  EXPECT_FALSE(provider.standardStore()->contains(QStringLiteral("k")));

  EXPECT_EQ(RuntimeIdentity::userDefaults(provider, BundleIdentifierPolicy::production()), provider.standardStore());
}

TEST(RuntimeIdentity, SuiteWhenTheBundleHasNoIdentifier) {
  // With no bundle identifier there is nothing the policy's identifier could equal, so the
  // shortcut to the standard store must not apply and a suite is opened.
  FakeSettingsStoreProvider provider(std::nullopt);
  auto store = RuntimeIdentity::userDefaults(provider, BundleIdentifierPolicy::qa(QStringLiteral("x.y")));
  EXPECT_NE(store, provider.standardStore());
  EXPECT_EQ(provider.suiteOpenCount(), 1);
}

TEST(RuntimeIdentity, UserDefaultsOfTheRunningBundleIsTheSharedStandardStore) {
  // Covers the production identifier, a test identifier and none at all. The overload without a
  // policy must give the same standard store for each, and again on a second call.
  for (const auto& bundle : {std::optional<QString>(QStringLiteral("com.pellumar.app")),
                             std::optional<QString>(QStringLiteral("com.pellumar.app.qa")), std::optional<QString>()}) {
    FakeSettingsStoreProvider provider(bundle);
    auto first = RuntimeIdentity::userDefaults(provider);
    EXPECT_EQ(first, RuntimeIdentity::userDefaults(provider));
    EXPECT_EQ(first, provider.standardStore());
  }
}

TEST(RuntimeIdentity, ApplicationSupportRootPassesTheLocatorsErrorOn) {
  FakeFileLocations locations(unexpected(FileSystemError{FileSystemError::Kind::notFound, QStringLiteral("no home folder")}));
  auto root = RuntimeIdentity::applicationSupportRoot(locations, BundleIdentifierPolicy::production());
  // Must come before error() is read, since an error may be read only from a result that holds no
  // value.
  ASSERT_FALSE(root);
  EXPECT_EQ(root.error().message, QStringLiteral("no home folder"));
}

}  // namespace
}  // namespace pellumar
