/*
 * Checks how capture devices are classified, which one is recorded from, which ones are listed,
 * and how the choice is stored. A transport code and a name give the transport, and the catalog
 * rules use it to replace an unsuitable default. Sound-server properties are first turned into
 * such a code, so both kinds of source go through the same classification. Listing and recording
 * follow separate rules: a device missing from the list can still be the one recorded from.
 */
#include "pellumar/core/audio/MicrophoneSelection.h"
#include "pellumar/core/audio/SpeechInputMode.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pellumar {
namespace {

using MicrophoneSelection::Transport;

// The code must be four characters long, so "usb " needs its trailing space.
std::uint32_t fourCC(const char* code) { return MicrophoneSelection::fourCharacterCode(QByteArray(code)); }

TEST(MicrophoneSelection, FourCharacterCodesAreBigEndian) {
  // The first character fills the highest byte: 'b' is 0x62 and 'n' is 0x6e.
  EXPECT_EQ(fourCC("bltn"), 0x626c746eu);
  EXPECT_EQ(fourCC("usb "), 0x75736220u);
}

TEST(MicrophoneSelection, ClassifiesByNameFirstThenByTransportCode) {
  struct Case {
    const char* code;
    const char* name;
    Transport transport;
  };
  // The second and third rows carry the code of real hardware, but their names mark them as
  // virtual, and the name wins. An unknown code ends as other.
  const Case cases[] = {
      {"bltn", "MacBook Microphone", Transport::builtIn},
      {"bltn", "BlackHole 2ch", Transport::virtualDevice},
      {"usb ", "ZOOM Audio Device", Transport::virtualDevice},
      {"usb ", "Yeti Stereo", Transport::usb},
      {"blue", "Headset", Transport::bluetooth},
      {"blea", "Buds", Transport::bluetooth},
      {"virt", "Something", Transport::virtualDevice},
      {"grup", "Aggregate", Transport::aggregate},
      {"fgrp", "Aggregate", Transport::aggregate},
      {"xyz!", "Mystery", Transport::other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MicrophoneSelection::transport(fourCC(c.code), QString::fromUtf8(c.name)), c.transport) << c.name;
  }
  EXPECT_FALSE(MicrophoneSelection::isPhysical(Transport::virtualDevice));
  EXPECT_FALSE(MicrophoneSelection::isPhysical(Transport::aggregate));
  // An unrecognised transport counts as physical, so a microphone with an unfamiliar code is not
  // replaced as the default.
  EXPECT_TRUE(MicrophoneSelection::isPhysical(Transport::other));
}

TEST(MicrophoneSelection, ClassifiesSoundServerSourcesFromTheirProperties) {
  struct Case {
    const char* what;
    QMap<QString, QString> properties;
    bool isMonitor;
    Transport transport;
  };
  // Being a monitor outranks the bus: the same usb property gives usb in the first row and a
  // virtual device once the monitor flag is set. A device without any properties ends as other.
  const Case cases[] = {
      {"usb", {{"device.bus", "usb"}, {"device.class", "sound"}}, false, Transport::usb},
      {"bluetooth bus", {{"device.bus", "bluetooth"}}, false, Transport::bluetooth},
      {"bluez", {{"device.api", "bluez"}, {"device.class", "sound"}}, false, Transport::bluetooth},
      {"bluez5 (PipeWire)", {{"device.api", "bluez5"}}, false, Transport::bluetooth},
      {"built-in pci", {{"device.bus", "pci"}, {"device.form_factor", "internal"}}, false, Transport::builtIn},
      {"built-in form factor", {{"device.form_factor", "internal"}}, false, Transport::builtIn},
      {"monitor", {{"device.class", "monitor"}}, true, Transport::virtualDevice},
      {"monitor of a usb output", {{"device.bus", "usb"}}, true, Transport::virtualDevice},
      {"null", {{"device.class", "abstract"}}, false, Transport::virtualDevice},
      {"noise filter", {{"device.class", "filter"}}, false, Transport::virtualDevice},
      {"unknown", {}, false, Transport::other},
  };
  for (const Case& c : cases) {
    // The neutral name keeps name matching out of the result, so the transport comes from the
    // properties alone.
    EXPECT_EQ(MicrophoneSelection::transport(MicrophoneSelection::transportCode(c.properties, c.isMonitor), "Input"),
              c.transport)
        << c.what;
  }
}

// Builds a device for the catalog tests, connected unless the caller says otherwise.
CaptureDeviceInfo device(const char* uid, const char* name, const char* code, bool connected = true) {
  return {QString::fromUtf8(uid), QString::fromUtf8(name), connected, false, fourCC(code)};
}

TEST(MicrophoneCatalogRules, RecordingDefaultReplacesAVirtualSystemDefault) {
  const auto krisp = device("krisp", "Krisp Microphone", "virt");
  const auto usb = device("usb", "Yeti", "usb ");
  const auto builtIn = device("builtin", "Built-in Microphone", "bltn");
  const auto headset = device("bt", "Headset", "blue");
  const auto offBuiltIn = device("builtin", "Built-in Microphone", "bltn", false);

  // The built-in microphone is preferred over the usb one, although usb comes earlier in the list.
  EXPECT_EQ(MicrophoneCatalogRules::defaultRecordingDevice(krisp, {krisp, usb, builtIn})->uid, "builtin");
  // A disconnected built-in microphone is passed over for the connected headset.
  EXPECT_EQ(MicrophoneCatalogRules::defaultRecordingDevice(krisp, {krisp, offBuiltIn, headset})->uid, "bt");
  // With no connected physical device left, the virtual default stays in use.
  EXPECT_EQ(MicrophoneCatalogRules::defaultRecordingDevice(krisp, {krisp, offBuiltIn})->uid, "krisp");
  // A physical default is kept even when a built-in microphone is connected.
  EXPECT_EQ(MicrophoneCatalogRules::defaultRecordingDevice(usb, {usb, builtIn})->uid, "usb");
  // Without a system default nothing is chosen, although a usable device is connected.
  EXPECT_FALSE(MicrophoneCatalogRules::defaultRecordingDevice(std::nullopt, {usb}));

  // A substitution is reported only when the default is really replaced; it names the default
  // first and its replacement second.
  EXPECT_FALSE(MicrophoneCatalogRules::defaultSubstitution(usb, {usb, builtIn}));
  EXPECT_EQ(MicrophoneCatalogRules::defaultSubstitution(krisp, {krisp, builtIn}),
            (MicrophoneSubstitution{"Krisp Microphone", "Built-in Microphone"}));

  // The system's automatic aggregate is an aggregate as a default and replaced like a virtual one.
  const auto aggregate = device("agg", "CADefaultDeviceAggregate-123", "fgrp");
  EXPECT_EQ(MicrophoneCatalogRules::defaultRecordingDevice(aggregate, {aggregate, usb})->uid, "usb");
}

TEST(MicrophoneCatalogRules, ListPutsTheDefaultFirstAndSortsByNameIgnoringCase) {
  // The input is deliberately out of order. The default moves to the front, the automatic
  // aggregate is left out, and the rest sort as alpha, Bravo; a comparison by character code would
  // put the capital B first.
  const auto list = MicrophoneCatalogRules::devices(
      device("c", "charlie", "usb "),
      {device("b", "Bravo", "usb "), device("agg", "CADefaultDeviceAggregate-1", "fgrp"), device("a", "alpha", "bltn"),
       device("c", "charlie", "usb ")});
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].id, "c");
  EXPECT_TRUE(list[0].isDefault);
  EXPECT_EQ(list[1].id, "a");
  EXPECT_EQ(list[1].transport, Transport::builtIn);
  EXPECT_EQ(list[2].id, "b");
}

// Sources as a sound server describes them, turned into devices as the sound-server backend
// does: a monitor of an output never reaches the list, a real input and a virtual input the user
// made do; a monitor as the system default gives way to a connected real microphone.
TEST(MicrophoneCatalogRules, SoundServerMonitorsAreNotOfferedAsMicrophones) {
  struct Case {
    const char* name;
    QMap<QString, QString> properties;
    bool isMonitorOfSink;
    bool offered;
    Transport transport;
  };
  // Either sign of a monitor is enough: "Monitor of Speakers" has only the class, "Monitor of
  // HDMI" only the flag. The null source, the remapped headset and the virtual source are virtual
  // devices too, yet are offered, so the transport alone can't decide what is listed.
  const Case cases[] = {
      {"Monitor of Null Output", {{"device.class", "monitor"}}, true, false, Transport::virtualDevice},
      {"Monitor of USB Headset", {{"device.class", "monitor"}, {"device.bus", "usb"}, {"device.api", "alsa"}}, true,
       false, Transport::virtualDevice},
      {"Monitor of Speakers", {{"device.class", "monitor"}}, false, false, Transport::virtualDevice},
      {"Monitor of HDMI", {}, true, false, Transport::virtualDevice},
      {"Yeti Stereo Microphone", {{"device.class", "sound"}, {"device.bus", "usb"}}, false, true, Transport::usb},
      {"Built-in Audio Analog Stereo", {{"device.class", "sound"}, {"device.bus", "pci"}, {"device.form_factor", "internal"}},
       false, true, Transport::builtIn},
      {"Room mic (null source)", {{"device.class", "abstract"}}, false, true, Transport::virtualDevice},
      {"Remapped headset", {{"device.class", "filter"}, {"device.master_device", "alsa_input.usb"}}, false, true,
       Transport::virtualDevice},
      {"PipeWire virtual source", {{"media.class", "Audio/Source/Virtual"}}, false, true, Transport::virtualDevice},
  };
  const CaptureDeviceInfo usb{QStringLiteral("usb"), QStringLiteral("Desk USB"), true, false, fourCC("usb ")};
  for (const Case& c : cases) {
    CaptureDeviceInfo source{QString::fromUtf8(c.name), QString::fromUtf8(c.name), true, false,
                             MicrophoneSelection::transportCode(c.properties, c.isMonitorOfSink)};
    // Set separately from the code, because a monitor and a user-made virtual input both classify
    // as virtual devices and only this flag tells them apart.
    source.isOutputMonitor = MicrophoneSelection::isOutputMonitor(c.properties, c.isMonitorOfSink);
    EXPECT_EQ(MicrophoneSelection::transport(source.transportCode, source.name), c.transport) << c.name;
    // The source is passed as the default too, so a monitor must stay out of the list even when
    // the system has chosen it.
    const auto listed = MicrophoneCatalogRules::devices(source, {source, usb});
    const bool offered = std::any_of(listed.begin(), listed.end(), [&](const MicrophoneDevice& d) { return d.id == source.uid; });
    EXPECT_EQ(offered, c.offered) << c.name;
    // The real microphone must stay listed beside every kind of source.
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const MicrophoneDevice& d) { return d.id == usb.uid; })) << c.name;
    // Whatever the lists show, the recorder still works from a system default it is handed.
    const bool physical = MicrophoneSelection::isPhysical(c.transport);
    // This depends on the transport and not on being offered: the null source is listed, but as a
    // default it still gives way to the usb microphone.
    EXPECT_EQ(MicrophoneCatalogRules::defaultRecordingDevice(source, {source, usb})->uid, physical ? source.uid : usb.uid)
        << c.name;
    // With nothing to replace it, even a monitor stays the recording device.
    EXPECT_EQ(MicrophoneCatalogRules::defaultRecordingDevice(source, {source})->uid, source.uid) << c.name;
  }
}

TEST(MicrophonePreferences, AbsentIdentifierRemovesTheKeyAndModeIsStoredAsABoolean) {
  InMemorySettingsStore defaults;
  MicrophonePreferences::save(QStringLiteral("usb"), defaults);
  EXPECT_EQ(MicrophonePreferences::selectedDeviceUID(defaults), QStringLiteral("usb"));
  MicrophonePreferences::save(std::nullopt, defaults);
  // Clearing the choice must remove the key itself, not leave an empty identifier behind that
  // could be read as a selection.
  EXPECT_FALSE(defaults.contains(MicrophonePreferences::preferenceKey));

  // Nothing has been stored yet, so this is the default mode.
  EXPECT_EQ(SpeechInputModes::load(defaults), SpeechInputMode::standard);
  SpeechInputModes::save(SpeechInputMode::quiet, defaults);
  // Reads the raw key as a boolean to pin the stored form; renaming the key or changing its type
  // would lose settings already saved.
  EXPECT_EQ(defaults.boolValue(QStringLiteral("Pellumar.quietSpeechEnabled")), true);
  EXPECT_EQ(SpeechInputModes::load(defaults), SpeechInputMode::quiet);
  EXPECT_EQ(SpeechInputModes::fromString(QStringLiteral("quiet")), SpeechInputMode::quiet);
  // Mode names match case exactly, and an unknown name gives no mode instead of the standard one.
  EXPECT_FALSE(SpeechInputModes::fromString(QStringLiteral("Quiet")));
}

}  // namespace
}  // namespace pellumar
