/*
 * Checks how an icon cache turns an application id into a theme name or a file address, and which
 * questions it asks on the way. IconCacheRig plays the desktop: it holds the entries, the theme's
 * icon names and the existing files, and hands them to the cache as services that read the rig at
 * call time. CountedApplications and `themeAsked` record the questions, so a test can tell an
 * answer the cache kept from one it looked up again.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "screens/insightspage/AppIconCache.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/desktop/FakeDesktopApplications.h"

namespace pellumar::app {
namespace {

using platform::DesktopApplication;

// Desktop entries that count the look-ups made of them.
class CountedApplications final : public platform::DesktopApplications {
 public:
  // Notes the id as the cache passed it, before the look-up, so misses are counted too. The
  // entries have lower-case keys while the tests ask with capitals, and `asked` keeps the
  // capitals, so the match across case is made inside the fake's own find().
  std::optional<DesktopApplication> find(const QString& applicationId) const override {
    asked.append(applicationId);
    return entries.find(applicationId);
  }
  std::vector<platform::InstalledApplication> installed() const override { return {}; }
  QStringList windowNames(const QString&) const override { return {}; }
  platform::FakeDesktopApplications entries;
  // Mutable because find() is const in the interface and still has to record its call.
  mutable QStringList asked;
};

struct IconCacheRig {
  std::shared_ptr<CountedApplications> applications;
  QStringList themeIcons{QStringLiteral("thunderbird"), QStringLiteral("pellumar")};
  // The one path that exists: writer.png is found, while /opt/gone/gone.png, which another entry
  // names, is not.
  QStringList files{QStringLiteral("/opt/writer/writer.png")};
  QStringList themeAsked;

  IconCacheRig() {
    QMap<QString, DesktopApplication> entries{
        {QStringLiteral("org.mozilla.thunderbird"), {QStringLiteral("Thunderbird"), QStringLiteral("thunderbird")}},
        {QStringLiteral("org.example.writer"), {QStringLiteral("Writer"), QStringLiteral("/opt/writer/writer.png")}},
        {QStringLiteral("org.example.gone"), {QStringLiteral("Gone"), QStringLiteral("/opt/gone/gone.png")}},
        {QStringLiteral("org.example.unthemed"), {QStringLiteral("Unthemed"), QStringLiteral("no-such-icon")}},
        {QStringLiteral("org.example.bare"), {QStringLiteral("Bare"), QString()}},
    };
    applications = std::make_shared<CountedApplications>();
    for (auto it = entries.begin(); it != entries.end(); ++it) applications->entries.add(it.key(), it.value());
  }

  // The callbacks capture `this`, so the rig must stay in place and alive while the cache is used;
  // the tests declare it first, so it is destroyed last. Both lists are read at each call, which
  // lets a test change them after the cache is built.
  AppIconCache cache() {
    AppIconCache::Services services;
    services.applications = applications;
    services.hasThemeIcon = [this](const QString& name) {
      themeAsked.append(name);
      return themeIcons.contains(name);
    };
    services.fileExists = [this](const QString& path) { return files.contains(path); };
    services.ownIdentifiers = {QStringLiteral("com.pellumar.app.qa"), QStringLiteral("com.pellumar.app")};
    services.ownIcon.themeName = QStringLiteral("pellumar");
    return AppIconCache(std::move(services));
  }
};

TEST(AppIconCacheTest, AnIdFindsItsEntrysIconInTheThemeOrAsAFile) {
  IconCacheRig rig;
  auto cache = rig.cache();
  // A hit fills one of two fields: a bare icon name goes to `themeName` and leaves `source` empty,
  // an absolute path becomes a file URL in `source` and leaves `themeName` empty.
  const struct {
    const char* id;
    const char* source;
    const char* theme;
  } found[] = {
      {"org.mozilla.Thunderbird", "", "thunderbird"},
      {"org.example.Writer", "file:///opt/writer/writer.png", ""},
  };
  for (const auto& f : found) {
    const auto icon = cache.icon(QString::fromLatin1(f.id));
    ASSERT_TRUE(icon) << f.id;
    EXPECT_EQ(icon->source, QString::fromLatin1(f.source)) << f.id;
    EXPECT_EQ(icon->themeName, QString::fromLatin1(f.theme)) << f.id;
  }
  // No entry, an entry without an icon, a theme without the icon, a file that is gone.
  for (const char* id : {"org.example.Missing", "org.example.Bare", "org.example.Unthemed", "org.example.Gone"})
    EXPECT_FALSE(cache.icon(QString::fromLatin1(id))) << id;
}

TEST(AppIconCacheTest, AMissIsKeptSoTheDesktopIsAskedOncePerId) {
  IconCacheRig rig;
  auto cache = rig.cache();
  EXPECT_FALSE(cache.icon(QStringLiteral("org.example.Missing")));
  EXPECT_FALSE(cache.icon(QStringLiteral("org.example.Unthemed")));
  ASSERT_TRUE(cache.icon(QStringLiteral("org.mozilla.Thunderbird")));
  // Installed meanwhile: still none for the life of the cache.
  rig.applications->entries.add(QStringLiteral("org.example.missing"), {QStringLiteral("Missing"), QStringLiteral("thunderbird")});
  // With this both reasons for a miss are gone: the entry exists and names an icon the theme has,
  // and the unknown theme icon is now known. A cache that asked again would turn both ids into
  // hits in the loop below.
  rig.themeIcons.append(QStringLiteral("no-such-icon"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(cache.icon(QStringLiteral("org.example.Missing")));
    EXPECT_FALSE(cache.icon(QStringLiteral("org.example.Unthemed")));
    EXPECT_TRUE(cache.icon(QStringLiteral("org.mozilla.Thunderbird")));
  }
  // Three first calls and nine repeats leave three questions, in the order of the first calls.
  EXPECT_EQ(rig.applications->asked,
            QStringList({QStringLiteral("org.example.Missing"), QStringLiteral("org.example.Unthemed"),
                         QStringLiteral("org.mozilla.Thunderbird")}));
  // Two and not three: the missing id has no entry, so there is no icon name to ask the theme
  // about.
  EXPECT_EQ(rig.themeAsked.size(), 2) << "the theme too is asked once per id";
  // The two misses are counted as kept answers beside the one hit.
  EXPECT_EQ(cache.cachedCount(), 3);
}

TEST(AppIconCacheTest, AnIdThatIsNotADesktopIdIsRefusedBeforeAnyLookUp) {
  IconCacheRig rig;
  auto cache = rig.cache();
  const char* refused[] = {"..",
                           "../../etc/passwd",
                           "org.example..Writer",
                           "/usr/share/applications/writer",
                           "org/example",
                           "org.example.Writer\n",
                           "Microsoft Teams",
                           "org.example.Writer;rm",
                           "ünïcode",
                           ""};
  // The static check and the look-up are tested together, so icon() can't drift away from the rule
  // in isLookupSafe(). A pattern closed with `$` would accept the id that ends in a newline, and
  // this list would show it.
  for (const char* id : refused) {
    EXPECT_FALSE(AppIconCache::isLookupSafe(QString::fromUtf8(id))) << id;
    EXPECT_FALSE(cache.icon(QString::fromUtf8(id))) << id;
  }
  EXPECT_TRUE(rig.applications->asked.isEmpty()) << rig.applications->asked.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(rig.themeAsked.isEmpty());
  for (const char* id : {"org.mozilla.Thunderbird", "Gnome-terminal", "code_oss", "firefox-esr", "App2"})
    EXPECT_TRUE(AppIconCache::isLookupSafe(QString::fromLatin1(id))) << id;
}

// Own ids are answered from `ownIcon` without asking for a desktop entry, so the icon is there
// even though the rig has no entry for either id.
TEST(AppIconCacheTest, TheApplicationsOwnIdsShowItsOwnIconWhicheverIdentityRuns) {
  IconCacheRig rig;
  auto cache = rig.cache();
  for (const char* id : {"com.pellumar.app", "com.pellumar.app.qa"}) {
    const auto icon = cache.icon(QString::fromLatin1(id));
    ASSERT_TRUE(icon) << id;
    EXPECT_EQ(icon->themeName, QStringLiteral("pellumar"));
  }
  EXPECT_TRUE(rig.applications->asked.isEmpty());
  EXPECT_EQ(cache.cachedCount(), 0) << "the own icon is never kept";
}

}  // namespace
}  // namespace pellumar::app
