#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "FrameTicker.h"
#include "LiveWordMotion.h"

namespace pellumar::app {

// The last five words of `transcript` on one line, each made from `delegate` (a Text with the
// properties `rise`, `slide` and `blur`) and moved by this item alone: a new word fades in, grows
// and rises into place, a word that leaves fades, slides and shrinks away, the words between glide
// to their new places, and the line scrolls so that the newest word ends at the trailing edge when
// the words are wider than the row.
//
//   LiveWordsRow {
//       transcript: strip.transcript
//       duration: 300             // of every motion
//       reduceMotion: false       // no rise, grow, slide or scroll glide
//       delegate: Text { property alias rise: shift.y; property alias slide: shift.x
//                        property real blur: 0; transform: Translate { id: shift } }
//   }
//
// A new transcript is taken on the next step of Qt's animation timer, so that the words it moves
// land in the frame that step draws for every other motion rather than asking for a frame of
// their own just before it; its words are made (or taken from those that left), placed and set
// moving in that step. A row made with a transcript shows its words at once, without motion.
//
// Every word moves by one clock, a step of the animation timer at each frame while anything
// moves, which sets each word's fade, size, shift and place and the line's scroll straight from
// the time: no animation object per word or per property, no binding evaluated per word and frame.
// The words that left are kept, hidden, for the next to arrive.
//
// The row is read as a scrolling line: `contentItem` holds the words (shown and kept) at their
// places, moved by `-contentX`; the shown words start at `originX` and span `contentWidth`.
class LiveWordsRow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString transcript READ transcript WRITE setTranscript NOTIFY transcriptChanged)
  Q_PROPERTY(QString shownTranscript READ shownTranscript NOTIFY shownTranscriptChanged)
  Q_PROPERTY(QQmlComponent* delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
  Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
  Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(qreal contentX READ contentX NOTIFY contentXChanged)
  Q_PROPERTY(qreal originX READ originX NOTIFY contentWidthChanged)
  Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY contentWidthChanged)
  Q_PROPERTY(QQuickItem* contentItem READ contentItem CONSTANT)

 public:
  explicit LiveWordsRow(QQuickItem* parent = nullptr);
  ~LiveWordsRow() override;

  QString transcript() const { return transcript_; }
  void setTranscript(const QString& transcript);
  // The transcript whose words are shown: `transcript` from the animation step after it was set.
  QString shownTranscript() const { return shown_; }
  QQmlComponent* delegate() const { return delegate_; }
  void setDelegate(QQmlComponent* delegate);
  int duration() const { return duration_; }
  void setDuration(int duration);
  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool reduce);
  qreal spacing() const { return spacing_; }
  void setSpacing(qreal spacing);

  int count() const { return static_cast<int>(words_.size()); }
  qreal contentX() const { return scroll_.value; }
  qreal originX() const { return words_.empty() ? 0 : words_.front().place; }
  qreal contentWidth() const;
  QQuickItem* contentItem() const { return content_; }

 signals:
  void transcriptChanged();
  void shownTranscriptChanged();
  void delegateChanged();
  void durationChanged();
  void reduceMotionChanged();
  void spacingChanged();
  void countChanged();
  void contentXChanged();
  void contentWidthChanged();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  // A value gliding to `target` over the row's duration from `from`, begun at `start` on the
  // clock; none while `start` is below 0.
  struct Glide {
    double value = 0;
    double target = 0;
    double from = 0;
    int start = -1;
    int durationMs = 0;
  };
  // A word shown or leaving, in its item.
  struct Word {
    QString id;
    QQuickItem* item = nullptr;
    // Where it stands in the line once it has moved there, and where it is drawn now.
    double place = 0;
    Glide x;
    // Its arrival or departure, begun at `start` on the clock (none below 0), from `from`.
    int start = -1;
    int durationMs = 0;
    bool reduced = false;
    LiveWordMotion::Look from;
    LiveWordMotion::Look look;
    bool written = false;
  };

  int now() const { return clock_.currentTime(); }
  void keepStepping();
  void step();
  void show(const QString& transcript, bool moving);
  QQuickItem* takeItem(const QString& text);
  void release(Word& word);
  void keepNewestInView(bool moving);
  // Sets every word (and, with `moveScroll`, the scroll) to where they are at `time`; whether
  // anything still moves.
  bool place(int time, bool moveScroll);
  // Brings the scroll back within the line's ends at once, and there onto a whole pixel, as the
  // line is laid out afresh: a change that shortens the line past the scroll jumps to its end
  // rather than gliding there, and where a glide ended between two pixels the next change starts
  // from the nearer one.
  void alignScroll();
  void write(Word& word, const LiveWordMotion::Look& look);
  bool inView(double x, double width, double scroll) const;

  QString transcript_;
  QString shown_;
  QPointer<QQmlComponent> delegate_;
  int duration_ = 300;
  bool reduceMotion_ = false;
  qreal spacing_ = 0;
  QQuickItem* content_ = nullptr;
  std::vector<Word> words_;
  std::vector<Word> leaving_;
  std::vector<QQuickItem*> kept_;
  Glide scroll_;
  // The word's own properties, the same for every word the delegate makes.
  int riseProperty_ = -1;
  int slideProperty_ = -1;
  int blurProperty_ = -1;
  FrameTicker clock_;
  bool pending_ = false;
  // The width changed while the line glides: the next step puts it within its ends, on a pixel.
  bool alignPending_ = false;
  bool starting_ = false;
};

}  // namespace pellumar::app
