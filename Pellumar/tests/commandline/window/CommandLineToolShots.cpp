// Pictures of the Transcribe page's command-line tool section for a look by eye, all in one run:
// not installed; an operation under way; the dismissed password dialog's note with the offer; a
// failure's warning with the offer; installed for the user with the PATH line (the example just
// copied), also in a narrow window; installed for all users; another copy's link; another
// program's file; a copy without the program. A test program, never installed; it fails on any
// QML warning and on a state that does not show.
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <future>

#include "DesignSystem.h"
#include "VornTokens.h"
#include "flow/commandline/CommandLineToolSection.h"
#include "commandline/ToolCopies.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "support/ShotFolder.h"

// A statically linked QML module is registered only if something refers to its plugin; without
// these lines the imports in windowSource could fail to resolve.
Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_HistoryPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace {

using pellumar::app::CommandLineToolInstaller;
using pellumar::app::CommandLineToolSection;
using pellumar::app::testing::ToolCopies;
using Outcome = pellumar::platform::PrivilegedRunner::Outcome;
using Kind = CommandLineToolInstaller::Status::Kind;

// The `section` property is the one way in: main sets it from C++ and the item's model binding
// follows, so a single window serves all the states. The item is 48 narrower than the window, 632
// at first and 392 when the window is resized to 440.
const char windowSource[] = R"(
import QtQuick
import QtQuick.Window
import Pellumar.Design
import Pellumar.Settings

Window {
    property QtObject section: null
    width: 680
    height: 480
    visible: true
    color: VornTokens.primitive.base
    CommandLineToolSection {
        x: 24
        y: 24
        width: parent.width - 48
        model: section
    }
}
)";

// Holds the administrator's step until let go, so that the working state can be drawn.
class HeldRunner final : public pellumar::platform::PrivilegedRunner {
 public:
  // Ignores the stop token, so only the promise ends the wait. A promise gives out its future once
  // and a second call would throw, so each HeldRunner serves a single run.
  Outcome run(const QStringList&, std::stop_token) override {
    release.get_future().wait();
    return {Outcome::Kind::cancelled, {}};
  }
  std::promise<void> release;
};

// A missing item counts as not visible, and so does one whose parent is hidden, since isVisible
// takes the parents into account.
bool visible(QQuickWindow* window, const QString& name) {
  QQuickItem* item = pellumar::app::testing::findItem(window->contentItem(), name);
  return item && item->isVisible();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::app::testing::ShotFolder shots(app);
  // A failed check does not leave main, so the later states are still drawn; the verdict comes
  // from shots at the end.
  const auto expect = [&shots](bool holds, const char* what) {
    if (!holds) shots.fail(QString::fromLatin1(what));
  };
  // Handed over by address, so it has to outlive its readers. Locals are destroyed in reverse
  // order, which takes the engine and its window down before this and the pasteboard.
  pellumar::platform::FakeDisplayAccessibility accessibility;
  pellumar::design::VornTokens::useDisplayAccessibility(&accessibility);
  pellumar::design::VornTokens::useDataFolders(pellumar::design::DesignSystem::dataFolders());
  pellumar::testing::FakePasteboard pasteboard;

  QQmlApplicationEngine engine;
  // Must come before loadData, which resolves the imports of windowSource.
  pellumar::design::DesignSystem::addImportPath(engine);
  engine.loadData(windowSource);
  // A QML error makes loadData leave no root object rather than throw, so this is where a broken
  // source is noticed.
  if (engine.rootObjects().isEmpty()) return 2;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  if (!window) return 2;

  // Each state on a disk of its own; the window shows one section at a time.
  std::vector<std::unique_ptr<ToolCopies>> disks;
  // Declared after the disks and the engine, so the sections are destroyed first. Earlier sections
  // are kept until the end, so the window never holds a pointer to a deleted one while the next is
  // being put in.
  std::vector<std::unique_ptr<CommandLineToolSection>> sections;
  const auto show = [&](ToolCopies& copies, bool onPath = true,
                        std::shared_ptr<pellumar::platform::PrivilegedRunner> runner = nullptr) -> CommandLineToolSection& {
    // Without a runner of its own a state uses its disk's fake one. The installer is built here
    // and not by ToolCopies::installer(), which has no way to swap the runner.
    if (!runner) runner = copies.runner;
    CommandLineToolInstaller installer(copies.thisBin, copies.system, copies.user, copies.files, runner);
    // The lambda stands in for the look through the shell's settings, so each state decides for
    // itself whether the folder is on the PATH.
    sections.push_back(std::make_unique<CommandLineToolSection>(installer, &pasteboard,
                                                                [onPath](const QString&) { return onPath; }));
    window->setProperty("section", QVariant::fromValue<QObject*>(sections.back().get()));
    shots.letPass(50);
    return *sections.back();
  };
  // Each disk is held by pointer, so the reference returned stays valid when the vector grows.
  const auto disk = [&]() -> ToolCopies& {
    disks.push_back(std::make_unique<ToolCopies>());
    return *disks.back();
  };
  // Waits at most ten seconds while events keep running. The result is dropped because a section
  // still working then fails the caller's next check.
  const auto settle = [&shots](CommandLineToolSection& section) {
    (void)QTest::qWaitFor([&] { return !section.isWorking(); }, 10'000);
    shots.letPass(50);
  };

  {
    ToolCopies& copies = disk();
    show(copies);
    expect(visible(window, QStringLiteral("commandLineToolSection")), "the section is not shown");
    shots.save(window, QStringLiteral("cli-not-installed"), 300);
  }
  {
    ToolCopies& copies = disk();
    // An unwritable system folder sends the install through the runner, which is where HeldRunner
    // can hold it.
    copies.files->unwritable << copies.system;
    auto held = std::make_shared<HeldRunner>();
    CommandLineToolSection& section = show(copies, true, held);
    // The release comes later from this same thread, so trigger has to return while the run is
    // still waiting.
    section.trigger(CommandLineToolSection::installAction);
    shots.letPass(50);
    expect(visible(window, QStringLiteral("commandLineToolSpinner")), "no spinner while working");
    shots.save(window, QStringLiteral("cli-working"), 300);
    // Has to come before settle, which would otherwise wait out its ten seconds. The run then ends
    // as cancelled, which brings up the note and the offer checked below.
    held->release.set_value();
    settle(section);
    expect(visible(window, QStringLiteral("noteBanner")), "the dismissed dialog shows no note");
    expect(visible(window, QStringLiteral("userInstallButton")), "the dismissed dialog offers no account install");
    shots.save(window, QStringLiteral("cli-cancelled-note"), 300);
  }
  {
    ToolCopies& copies = disk();
    copies.files->unwritable << copies.system;
    // Set before the trigger, so that the run finds this outcome and not the fake's default.
    copies.runner->outcome = Outcome{Outcome::Kind::failed, QStringLiteral("Error executing command as another user: Not authorized")};
    CommandLineToolSection& section = show(copies);
    section.trigger(CommandLineToolSection::installAction);
    settle(section);
    expect(visible(window, QStringLiteral("errorBanner")), "the failure shows no warning");
    shots.save(window, QStringLiteral("cli-error"), 300);
  }
  {
    ToolCopies& copies = disk();
    (void)ToolCopies::link(copies.thisTool(), copies.userLink());
    // The link was made first so that the section finds it in place, and onPath is false because
    // the hint is for a folder the shell does not search.
    CommandLineToolSection& section = show(copies, false);
    (void)QTest::qWaitFor([&] { return section.showsPathHint(); }, 10'000);
    // Goes to the fake pasteboard given to the section, and puts the example in its just-copied
    // state for the picture.
    section.copy(section.exampleLine());
    shots.letPass(50);
    expect(visible(window, QStringLiteral("pathHintBanner")), "the PATH hint is not shown");
    expect(visible(window, QStringLiteral("pathLine")), "the PATH line is not shown");
    shots.save(window, QStringLiteral("cli-installed-user-path-hint"), 300);
    window->resize(440, 640);
    shots.save(window, QStringLiteral("cli-installed-user-path-hint-narrow"), 300);
    // The window is shared, so the wide size is restored for the states that follow.
    window->resize(680, 480);
  }
  {
    ToolCopies& copies = disk();
    (void)ToolCopies::link(copies.thisTool(), copies.systemLink());
    expect(show(copies).status().kind == Kind::installed, "a system link does not show as installed");
    shots.save(window, QStringLiteral("cli-installed-system"), 300);
  }
  {
    ToolCopies& copies = disk();
    (void)ToolCopies::link(copies.otherTool(), copies.systemLink());
    expect(show(copies).status().kind == Kind::otherCopy, "another copy's link is not shown");
    shots.save(window, QStringLiteral("cli-other-copy"), 300);
  }
  {
    ToolCopies& copies = disk();
    // Puts a regular script where the link would go; being a file and not a link to a copy, it has
    // to show as a conflict.
    ToolCopies::program(copies.systemLink());
    expect(show(copies).status().kind == Kind::conflict, "another program's file is not shown");
    shots.save(window, QStringLiteral("cli-conflict"), 300);
  }
  {
    ToolCopies& copies = disk();
    // Removes only the lower-case `pellumar`; the `Pellumar` beside it stays, so the state depends
    // on the missing command-line program alone.
    QFile::remove(copies.thisTool());
    expect(show(copies).status().kind == Kind::unavailable, "a copy without the program is not shown");
    shots.save(window, QStringLiteral("cli-unavailable"), 300);
  }

  // Takes the last section out of the window before the vector deletes it, so that no binding is
  // left reading a dead object while main unwinds.
  window->setProperty("section", QVariant::fromValue<QObject*>(nullptr));
  shots.letPass(50);
  return shots.exitCode();
}
