/*
 * Checks how a dictation shortcut is explained and bound on desktops where the application may not
 * be able to watch keys itself. The first tests turn a shortcut into the text GNOME, sway and the
 * portal read, and a desktop's name into one of the known kinds. The guidance tests then build on
 * both: they choose what to show from the session, the desktop and the portal's answer, and write
 * GNOME's shortcut through hooks backed by an in-memory list. The last test turns to the settings
 * model and its hold key and mouse button when input cannot be watched.
 */
#include "screens/shortcuts/DesktopShortcutGuidance.h"

#include <gtest/gtest.h>

#include "screens/shortcuts/DesktopShortcutBinding.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"
#include "pellumar/testing/InertHooks.h"

namespace pellumar::app {
namespace {

using platform::GlobalShortcutsAvailability;

// The label is read as UTF-8 because one case below uses a character outside ASCII.
HotKeyConfiguration shortcut(quint32 keyCode, HotKeyModifiers modifiers, const char* label) {
  return {keyCode, modifiers, QString::fromUtf8(label)};
}

// An empty optional means the shortcut cannot be written in that form, which a caller has to tell
// apart from an empty text.
struct BindingCase {
  const char* name;
  HotKeyConfiguration shortcut;
  std::optional<QString> gnome;
  std::optional<QString> sway;
  std::optional<QString> portal;
};

// Each desktop's settings read the keys by their X names, modifiers in their own words.
TEST(DesktopShortcutBinding, ShortcutsInTheDesktopsOwnForms) {
  // The modifiers are joined as raw bits, so the order they are named in cannot affect the texts
  // expected below.
  const auto ctrlAlt = HotKeyModifiers(HotKeyModifiers::control().rawValue() | HotKeyModifiers::option().rawValue());
  const auto shiftSuper = HotKeyModifiers(HotKeyModifiers::shift().rawValue() | HotKeyModifiers::command().rawValue());
  // The label is not simply copied: code 51 is labelled Delete and must come out as BackSpace, and
  // D comes out as a lower-case d. The option modifier is Alt for GNOME and the portal but Mod1
  // for sway; command is Super, LOGO and Mod4. A shortcut with no modifier, or with a key that has
  // no name, gives no text in all three forms.
  const BindingCase cases[] = {
      {"the default", HotKeyConfiguration::dictationDefault(), QStringLiteral("<Control><Alt>space"),
       QStringLiteral("bindsym Ctrl+Mod1+space exec pellumar toggle"), QStringLiteral("CTRL+ALT+space")},
      {"a letter", shortcut(2, shiftSuper, "D"), QStringLiteral("<Shift><Super>d"),
       QStringLiteral("bindsym Shift+Mod4+d exec pellumar toggle"), QStringLiteral("SHIFT+LOGO+d")},
      {"a function key", shortcut(96, ctrlAlt, "F5"), QStringLiteral("<Control><Alt>F5"),
       QStringLiteral("bindsym Ctrl+Mod1+F5 exec pellumar toggle"), QStringLiteral("CTRL+ALT+F5")},
      {"the backspace key", shortcut(51, ctrlAlt, "Delete"), QStringLiteral("<Control><Alt>BackSpace"),
       QStringLiteral("bindsym Ctrl+Mod1+BackSpace exec pellumar toggle"), QStringLiteral("CTRL+ALT+BackSpace")},
      {"a key without a name here", shortcut(10, ctrlAlt, "§"), std::nullopt, std::nullopt, std::nullopt},
      {"no modifier", shortcut(2, HotKeyModifiers(), "D"), std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DesktopShortcutBinding::gnomeAccelerator(c.shortcut), c.gnome);
    EXPECT_EQ(DesktopShortcutBinding::swayBindsym(c.shortcut), c.sway);
    EXPECT_EQ(DesktopShortcutBinding::portalTrigger(c.shortcut), c.portal);
  }
}

TEST(DesktopShortcutGuidance, TheDesktopByItsCurrentDesktopName) {
  // A desktop may give several names separated by colons, so "ubuntu:GNOME" has to be recognised
  // by one of its parts. An unknown name and an empty one both fall to the general kind.
  const std::pair<const char*, ShortcutDesktop> cases[] = {
      {"GNOME", ShortcutDesktop::gnome},      {"ubuntu:GNOME", ShortcutDesktop::gnome}, {"KDE", ShortcutDesktop::kde},
      {"sway", ShortcutDesktop::sway},        {"Hyprland", ShortcutDesktop::other},     {"", ShortcutDesktop::other},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(DesktopShortcutGuidance::desktopNamed(QString::fromUtf8(name)), expected) << name;
  }
}

// GNOME's custom shortcuts as a test keeps them.
struct GnomeSettings {
  bool present = true;
  // While this is set, a write answers with the error and leaves the stored list untouched.
  std::optional<platform::GnomeShortcutError> failure;
  std::vector<platform::DesktopCommandShortcut> written;

  // The hooks hold a pointer to this object, so it has to outlive the guidance that uses them. The
  // tests declare it first, which means it is destroyed last.
  DesktopShortcutGuidance::Hooks hooks() {
    DesktopShortcutGuidance::Hooks hooks;
    hooks.canWriteGnomeShortcut = [this] { return present; };
    // The lookup goes by command, which stays the same when the keys change, so an entry written
    // with the old binding is still found.
    hooks.findGnomeShortcut = [this](const QString& command) -> std::optional<platform::DesktopCommandShortcut> {
      for (const auto& shortcut : written) {
        if (shortcut.command == command) return shortcut;
      }
      return std::nullopt;
    };
    hooks.writeGnomeShortcut = [this](const platform::DesktopCommandShortcut& shortcut)
        -> std::optional<Expected<QString, platform::GnomeShortcutError>> {
      if (failure) return Expected<QString, platform::GnomeShortcutError>(unexpected(*failure));
      // A successful write replaces the whole list, so it holds one entry at most.
      written.clear();
      written.push_back(shortcut);
      return Expected<QString, platform::GnomeShortcutError>(
          QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/"));
    };
    return hooks;
  }
};

// The defaults describe a plain desktop outside X11 with no portal, so a case names only what
// differs. Designated initializers must follow the order of these fields.
struct GuidanceCase {
  const char* name;
  bool x11 = false;
  ShortcutDesktop desktop = ShortcutDesktop::other;
  GlobalShortcutsAvailability portal = GlobalShortcutsAvailability::absent;
  bool gnomeSettings = true;
  bool shown = true;
  const char* mode = "command";
  // Null means the guidance must give no steps; otherwise the text has to occur somewhere in them.
  const char* stepsHave = nullptr;
  QString configurationLine = {};
  bool gnomeButton = false;
};

// What each desktop is shown: nothing on X11, the desktop's own binding elsewhere, and a note
// where its portal binds the shortcut itself.
TEST(DesktopShortcutGuidance, EachDesktopGetsItsOwnWay) {
  // The X11 case also names GNOME, which shows that the session decides before the desktop does.
  // For KDE only an available portal replaces the steps; while its answer is still unknown the
  // manual way is shown, so the user is not left without instructions.
  const GuidanceCase cases[] = {
      {.name = "X11", .x11 = true, .desktop = ShortcutDesktop::gnome, .shown = false},
      {.name = "GNOME", .desktop = ShortcutDesktop::gnome, .stepsHave = "Custom Shortcuts", .gnomeButton = true},
      {.name = "GNOME without its settings daemon", .desktop = ShortcutDesktop::gnome, .gnomeSettings = false,
       .stepsHave = "Custom Shortcuts"},
      {.name = "KDE with the portal", .desktop = ShortcutDesktop::kde, .portal = GlobalShortcutsAvailability::available,
       .mode = "portal"},
      {.name = "KDE before the portal answered", .desktop = ShortcutDesktop::kde,
       .portal = GlobalShortcutsAvailability::unknown, .stepsHave = "Command or Script"},
      {.name = "sway", .desktop = ShortcutDesktop::sway, .stepsHave = "sway/config",
       .configurationLine = QStringLiteral("bindsym Ctrl+Mod1+space exec pellumar toggle")},
      {.name = "another compositor", .stepsHave = "keyboard settings"},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GnomeSettings gnome;
    gnome.present = c.gnomeSettings;
    DesktopShortcutGuidance guidance({c.x11, c.desktop}, HotKeyConfiguration::dictationDefault(), gnome.hooks());
    // The portal's answer is given after construction, so the guidance has to work out its mode
    // again from the new value.
    guidance.setShortcutsPortal(c.portal);
    EXPECT_EQ(guidance.shown(), c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(guidance.mode(), QLatin1String(c.mode));
    EXPECT_EQ(guidance.command(), QStringLiteral("pellumar toggle"));
    if (c.stepsHave) {
      // The steps are joined before the search, so the wording is found whichever step holds it. A
      // failure prints them separated by bars.
      EXPECT_TRUE(guidance.steps().join(QLatin1Char(' ')).contains(QLatin1String(c.stepsHave)))
          << guidance.steps().join(QLatin1Char('|')).toStdString();
    } else {
      EXPECT_TRUE(guidance.steps().isEmpty());
    }
    EXPECT_EQ(guidance.configurationLine(), c.configurationLine);
    EXPECT_EQ(guidance.offersGnomeShortcut(), c.gnomeButton);
  }
}

// The button's label follows what the lookup hook finds: it offers to add while the list is empty
// and to update once an entry with the command is there.
TEST(DesktopShortcutGuidance, TheButtonWritesTheGnomeShortcutAndThenUpdatesIt) {
  GnomeSettings gnome;
  DesktopShortcutGuidance guidance({false, ShortcutDesktop::gnome}, HotKeyConfiguration::dictationDefault(),
                                   gnome.hooks());
  guidance.setShortcutsPortal(GlobalShortcutsAvailability::absent);
  EXPECT_EQ(guidance.gnomeButtonLabel(), QStringLiteral("Add the Shortcut to GNOME"));
  guidance.writeGnomeShortcut();
  ASSERT_EQ(gnome.written.size(), 1u);
  EXPECT_EQ(gnome.written.front(), (platform::DesktopCommandShortcut{QStringLiteral("Pellumar dictation"),
                                                                      QStringLiteral("pellumar toggle"),
                                                                      QStringLiteral("<Control><Alt>space")}));
  EXPECT_FALSE(guidance.gnomeStatusIsError());
  EXPECT_TRUE(guidance.gnomeStatus().contains(QStringLiteral("Ctrl+Alt+Space")));
  EXPECT_EQ(guidance.gnomeButtonLabel(), QStringLiteral("Update the GNOME Shortcut"));

  // A changed shortcut reaches GNOME's entry with the next write, so the button is pressed again
  // before the binding is compared. Ctrl+D has to arrive as "<Control>d".
  guidance.setDictationShortcut(shortcut(2, HotKeyModifiers::control(), "D"));
  guidance.writeGnomeShortcut();
  ASSERT_EQ(gnome.written.size(), 1u);
  EXPECT_EQ(gnome.written.front().binding, QStringLiteral("<Control>d"));

  // The entry from the earlier write still exists, so this is an update that fails. The status
  // must turn into an error with the platform's own message.
  gnome.failure = platform::GnomeShortcutError::locked;
  guidance.writeGnomeShortcut();
  EXPECT_TRUE(guidance.gnomeStatusIsError());
  EXPECT_EQ(guidance.gnomeStatus(), platform::userMessage(platform::GnomeShortcutError::locked));
}

// Where nothing can watch keys, the hold key and the mouse button stay off whatever was saved,
// say why, and keep the saved choice for a desktop that can.
TEST(DesktopShortcutGuidance, HoldKeyAndMouseButtonStayOffWhereNothingWatchesInput) {
  std::vector<std::pair<bool, HoldKeyChoice>> holdApplied;
  std::vector<bool> mouseApplied;
  ShortcutSettingsModel::Delegate delegate;
  delegate.applyHoldToDictate = [&](bool enabled, HoldKeyChoice key) { holdApplied.emplace_back(enabled, key); };
  delegate.applyMouseTrigger = [&](bool enabled, MouseTrigger) { mouseApplied.push_back(enabled); };
  // Access is refused in both passes, so the banner's absence in the second pass can only come
  // from input not being watchable.
  delegate.isAccessibilityAllowed = [] { return false; };
  pellumar::testing::setInert(delegate.applyShortcut, delegate.shortcutCaptureChanged,
                              delegate.requestAccessibilityAccess, delegate.schedule);
  // Most checks compare with this flag, so one body states both outcomes: what holds on the first
  // pass must be reversed on the second.
  for (const bool watchable : {true, false}) {
    SCOPED_TRACE(watchable ? "X11" : "Wayland");
    holdApplied.clear();
    mouseApplied.clear();
    ShortcutSettingsModel::Initial initial;
    // Both triggers start as saved on, so the second pass shows the model overruling a saved
    // choice at construction.
    initial.holdToDictateEnabled = true;
    initial.mouseTriggerEnabled = true;
    initial.desktopLetsWatchInput = watchable;
    ShortcutSettingsModel model(initial, delegate);
    EXPECT_EQ(model.holdToDictateEnabled(), watchable);
    EXPECT_EQ(model.mouseTriggerEnabled(), watchable);
    EXPECT_EQ(model.inputWatchAvailable(), watchable);
    EXPECT_EQ(model.inputWatchMessage().isEmpty(), watchable);
    EXPECT_EQ(model.holdKeyNeedsAccessibility(), watchable) << "no Accessibility banner for what cannot work";

    // Switching on by hand is a second way in, and it has to be refused like the saved values.
    model.setHoldToDictateEnabled(true);
    model.setMouseTriggerEnabled(true);
    model.beginHoldKeyCapture();
    EXPECT_EQ(model.isCapturingHoldKey(), watchable);
    // A capture that is still running would block the next one, so it is ended first. On the
    // second pass there is nothing to cancel.
    model.cancelShortcutCapture();
    model.beginMouseButtonCapture();
    EXPECT_EQ(model.isCapturingMouseButton(), watchable);
    model.cancelShortcutCapture();
    // Choosing another key must not switch the hold key on as a side effect.
    model.setHoldKey(HoldKeyChoice::rightOption);
    EXPECT_EQ(model.holdToDictateEnabled(), watchable);
    if (watchable) {
      EXPECT_FALSE(holdApplied.empty());
    } else {
      // Applying a new key with the switch off is allowed, so only the flag is checked here. The
      // mouse trigger must not be applied at all.
      for (const auto& [enabled, key] : holdApplied) EXPECT_FALSE(enabled) << "never switched on";
      EXPECT_TRUE(mouseApplied.empty());
    }
  }
}

}  // namespace
}  // namespace pellumar::app
