// Every section's page built a millisecond at a time, with a frame drawn between, is laid out as
// the same page built at once. Qt's layouts can drop a late size change of an item they already
// measured, and a page built in steps gives its parts their sizes in another order than one built
// at once: an item of it can end up at another place or size for good.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cmath>
#include <map>

#include "EveryPageRig.h"
#include "SteppedBuilding.h"

// The History section's list is the History module's.
Q_IMPORT_QML_PLUGIN(Pellumar_HistoryPlugin)

namespace pellumar::app {
namespace {

// Where each visible item of a page stands in the window, in scene coordinates rounded to half a
// pixel, by its path in the page's item tree.
using Layout = std::map<QString, QRectF>;

double half(double value) { return std::round(value * 2) / 2; }

// A child's step of a path: its name where it has one, else its type; with its place among the
// siblings of the same step when it is not the first.
QString typeOf(const QQuickItem* item) {
  static const QRegularExpression generated(QStringLiteral("_QML[A-Z]*_[0-9]+"));
  return QString::fromLatin1(item->metaObject()->className()).remove(generated);
}

void collect(QQuickItem* item, const QString& path, Layout& layout) {
  if (!item->isVisible()) return;
  const QPointF at = item->mapToScene(QPointF(0, 0));
  layout[path] = QRectF(half(at.x()), half(at.y()), half(item->width()), half(item->height()));
  std::map<QString, int> taken;
  for (QQuickItem* child : item->childItems()) {
    const QString step = child->objectName().isEmpty() ? typeOf(child) : child->objectName();
    const int place = taken[step]++;
    collect(child, path + u'/' + step + (place ? QStringLiteral("[%1]").arg(place) : QString()), layout);
  }
}

// Whether an animation of the page that comes to an end runs: a chart that grows in, a glide, a
// fade. One that repeats for ever (a spinner's turn) never ends, and moves nothing of the layout.
bool moving(const QQuickItem* page) {
  const QList<QObject*> parts = page->findChildren<QObject*>();
  return std::any_of(parts.begin(), parts.end(), [](const QObject* part) {
    return part->inherits("QQuickAbstractAnimation") && part->property("running").toBool() &&
           part->property("loops").toInt() >= 0;
  });
}

QString describe(const QRectF& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// Each item placed otherwise, or shown in one page only, on a line of its own: those of another
// size first (where a fault begins), then those only moved by them.
QStringList differences(const Layout& atOnce, const Layout& inSteps) {
  QStringList resized;
  QStringList moved;
  for (const auto& [path, rect] : atOnce) {
    const auto other = inSteps.find(path);
    if (other == inSteps.end())
      resized << QStringLiteral("%1: built at once only, at %2").arg(path, describe(rect));
    else if (other->second.size() != rect.size())
      resized << QStringLiteral("%1: at once %2, in steps %3").arg(path, describe(rect), describe(other->second));
    else if (other->second != rect)
      moved << QStringLiteral("%1: at once %2, in steps %3").arg(path, describe(rect), describe(other->second));
  }
  for (const auto& [path, rect] : inSteps) {
    if (!atOnce.count(path)) resized << QStringLiteral("%1: built in steps only, at %2").arg(path, describe(rect));
  }
  return resized + moved;
}

// How a page is built: in one go, in millisecond slices (as a loaded machine's frames build it: how
// far a slice gets varies from run to run), or a count of the least parts that can be built at a
// time, the same parts between two frames in every run.
enum class Steps { whole, slices, counted };

struct Building {
  const char* name;
  Steps steps;
  int perFrame = 0;
};
void PrintTo(const Building& building, std::ostream* out) { *out << building.name; }

class SteppedPagesLayoutTest : public ::testing::TestWithParam<Building> {
 protected:
  static void SetUpTestSuite() {
    static platform::FakeDisplayAccessibility accessibility;
    design::VornTokens::useDisplayAccessibility(&accessibility);
    design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());
  }

  SettingsWindowController& controller() { return rig.controller(); }
  QQuickItem* column() { return testing::findNamedItem(controller().window()->contentItem(), QStringLiteral("settingsPage")); }
  QQuickItem* shownPage(const QString& section) {
    QQuickItem* pages = column();
    if (!pages || pages->property("section").toString() != section) return nullptr;
    return pages->property("item").value<QQuickItem*>();
  }
  bool waitForDrawnFrame() {
    QSignalSpy drawn(controller().window(), &QQuickWindow::frameSwapped);
    controller().window()->update();
    return drawn.wait(30'000);
  }
  // Built whole: the page shows, nothing of it is left to build, and the lists it builds after it
  // has drawn (the Models page's) are there.
  bool built(const QString& section, const QQmlIncubationController& building) {
    QQuickItem* page = shownPage(section);
    if (!page || building.incubatingObjectCount() > 0) return false;
    QQuickItem* inner = testing::findNamedItem(page, QStringLiteral("sectionPage-") + section);
    const QVariant lists = inner ? inner->property("listsShown") : QVariant();
    return !lists.isValid() || lists.toBool();
  }
  // Builds `section`'s page, each step of its building at once or by `steps` (`perFrame` parts a
  // step when counted), with a drawn frame after each; drawn frames alone while what stands waits
  // for its next part.
  ::testing::AssertionResult build(const QString& section, Steps steps, int perFrame = 0) {
    SteppedBuilding building(qmlEngine(column()));
    controller().root().select(section);
    for (int step = 0; step < 1'000'000 && !built(section, building); ++step) {
      if (building.incubatingObjectCount() > 0) {
        switch (steps) {
          case Steps::whole:
            building.whole();
            continue;
          case Steps::slices:
            building.slice();
            break;
          case Steps::counted:
            for (int part = 0; part < perFrame && building.incubatingObjectCount() > 0; ++part) building.step();
            break;
        }
      }
      if (!waitForDrawnFrame()) return ::testing::AssertionFailure() << "no frame was drawn";
    }
    if (!built(section, building)) return ::testing::AssertionFailure() << "the page never finished building";
    return ::testing::AssertionSuccess();
  }
  // The page's layout once it has come in, no animation of it runs, and it holds still: the same
  // over two drawn frames in a row.
  std::optional<Layout> settledLayout(const QString& section) {
    std::optional<Layout> last;
    for (const QDeadlineTimer deadline(30'000); !deadline.hasExpired();) {
      if (!waitForDrawnFrame()) return std::nullopt;
      QQuickItem* page = shownPage(section);
      if (!page) return std::nullopt;
      if (column()->property("entering").toBool() || qmlEngine(page)->incubationController()->incubatingObjectCount() > 0 ||
          moving(page)) {
        last.reset();
        continue;
      }
      Layout now;
      collect(page, QStringLiteral("page"), now);
      if (last && *last == now) return now;
      last = std::move(now);
    }
    return std::nullopt;
  }
  // Another section's page, built by the window's own turns: the next build of `section` is a fresh page.
  bool leave(const QString& section) {
    const QString away = section == QLatin1String("General") ? QStringLiteral("About") : QStringLiteral("General");
    controller().root().select(away);
    return QTest::qWaitFor([&] { return shownPage(away) && !column()->property("entering").toBool(); }, 30'000);
  }

  testing::EveryPageRig rig;
};

TEST_P(SteppedPagesLayoutTest, EveryPageBuiltInSmallStepsIsLaidOutAsOneBuiltAtOnce) {
  controller().show(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controller().window()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownPage(QStringLiteral("General")) != nullptr; }, 30'000));
  ASSERT_TRUE(rig.loadHistory()) << "the History page never had its dictations";
  const QVariantList sections = controller().root().sections();
  for (const QVariant& entry : sections) {
    const QString section = entry.toMap().value(QStringLiteral("name")).toString();
    SCOPED_TRACE(section.toStdString());
    ASSERT_TRUE(leave(section));
    ASSERT_TRUE(build(section, Steps::whole));
    const std::optional<Layout> atOnce = settledLayout(section);
    ASSERT_TRUE(leave(section));
    ASSERT_TRUE(build(section, GetParam().steps, GetParam().perFrame));
    const std::optional<Layout> inSteps = settledLayout(section);
    if (!atOnce || !inSteps) {
      ADD_FAILURE() << "the page built " << (atOnce ? "in steps" : "at once") << " never held still";
      continue;
    }
    // A page of its real content, not of its frame alone.
    EXPECT_GT(atOnce->size(), 20u) << "the page shows little more than its frame";
    const QStringList moved = differences(*atOnce, *inSteps);
    EXPECT_TRUE(moved.isEmpty()) << moved.size() << " items of the " << section.toStdString()
                                 << " page are laid out otherwise when it is built in steps:\n"
                                 << moved.mid(0, 40).join(u'\n').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Building, SteppedPagesLayoutTest,
                         // Nine parts a frame stopped the Keyboard page's links card where its
                         // description kept a height measured at another width.
                         ::testing::Values(Building{"InMillisecondSlices", Steps::slices},
                                           Building{"NinePartsAFrame", Steps::counted, 9}),
                         [](const ::testing::TestParamInfo<Building>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::app
