#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>

#include "pellumar/core/dictation/DictationSoundSet.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

class DictationSoundPlayer;

// The sounds card: cues on or off, their volume and their set. It keeps its own copy of the three
// settings from when it was put on screen, writes each change straight to the store (the player
// reads the store at every cue) and plays a preview of what was chosen. Main thread.
class SoundsCard final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
  Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY changed)
  Q_PROPERTY(QString soundSet READ soundSetName NOTIFY changed)
  // One map per set, in the listed order: name (raw value), displayName, character, accessibleName.
  Q_PROPERTY(QVariantList sets READ sets CONSTANT)

 public:
  // `player` may be null: then nothing plays, and the settings are still kept.
  SoundsCard(std::shared_ptr<SettingsStore> defaults, DictationSoundPlayer* player, QObject* parent = nullptr);

  bool enabled() const { return enabled_; }
  // Stored at once; switching on plays the chosen set's preview.
  void setEnabled(bool enabled);
  double volume() const { return volume_; }
  // While the slider is dragged only the shown value changes.
  void setVolume(double volume);
  DictationSoundSet soundSet() const { return soundSet_; }
  QString soundSetName() const { return toString(soundSet_); }
  QVariantList sets() const;

  // Stores the set's raw value and plays its preview, also for the set already chosen.
  Q_INVOKABLE void chooseSet(const QString& name);
  // The slider's editing began or ended: the volume is stored, and at the end the start cue
  // plays at the new level.
  Q_INVOKABLE void volumeEditingChanged(bool editing);
  // Reads the three settings again, as a card newly put on screen does.
  Q_INVOKABLE void reload();

 signals:
  void changed();

 private:
  std::shared_ptr<SettingsStore> defaults_;
  DictationSoundPlayer* player_;
  bool enabled_ = true;
  double volume_ = 0.5;
  DictationSoundSet soundSet_ = DictationSoundSet::vorn;
};

}  // namespace pellumar::app
