#include "LiveWordsRow.h"

#include <QMetaProperty>
#include <QQmlContext>
#include <algorithm>
#include <cmath>

#include "screens/overlay/view/LiveWordsModel.h"

namespace pellumar::app {

namespace {

// Moves `glide` to where it is at `time`; whether it still moves.
template <typename Glide>
bool advance(Glide& glide, int time) {
  if (glide.start < 0) return false;
  const int elapsed = time - glide.start;
  if (elapsed >= glide.durationMs) {
    glide.start = -1;
    glide.value = glide.target;
    return false;
  }
  glide.value = LiveWordMotion::between(glide.from, glide.target, LiveWordMotion::eased(elapsed, glide.durationMs));
  return true;
}

void writeNumber(QObject* object, int property, double value) {
  if (property >= 0) object->metaObject()->property(property).write(object, value);
}

}  // namespace

LiveWordsRow::LiveWordsRow(QQuickItem* parent)
    : QQuickItem(parent), content_(new QQuickItem(this)), clock_([this] { step(); }) {}

LiveWordsRow::~LiveWordsRow() { clock_.stop(); }

void LiveWordsRow::setTranscript(const QString& transcript) {
  if (transcript == transcript_) return;
  transcript_ = transcript;
  emit transcriptChanged();
  if (!isComponentComplete()) return;
  pending_ = true;
  keepStepping();
}

void LiveWordsRow::setDelegate(QQmlComponent* delegate) {
  if (delegate == delegate_) return;
  delegate_ = delegate;
  emit delegateChanged();
}

void LiveWordsRow::setDuration(int duration) {
  if (duration == duration_) return;
  duration_ = duration;
  emit durationChanged();
}

void LiveWordsRow::setReduceMotion(bool reduce) {
  if (reduce == reduceMotion_) return;
  reduceMotion_ = reduce;
  emit reduceMotionChanged();
}

void LiveWordsRow::setSpacing(qreal spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  emit spacingChanged();
}

qreal LiveWordsRow::contentWidth() const {
  if (words_.empty()) return 0;
  const Word& last = words_.back();
  return last.place + last.item->width() - words_.front().place;
}

void LiveWordsRow::componentComplete() {
  QQuickItem::componentComplete();
  content_->setHeight(height());
  show(transcript_, false);
  place(now(), true);
}

void LiveWordsRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.height() != oldGeometry.height()) {
    content_->setHeight(newGeometry.height());
    for (QQuickItem* item : content_->childItems()) item->setHeight(newGeometry.height());
  }
  if (newGeometry.width() != oldGeometry.width() && isComponentComplete()) {
    // The glide to the new end starts from where the line stood; the line is drawn within its
    // new ends until the glide's next step.
    keepNewestInView(true);
    alignScroll();
    place(now(), false);
    if (scroll_.start >= 0) alignPending_ = true;
  }
}

void LiveWordsRow::keepStepping() {
  if (clock_.state() == QAbstractAnimation::Running) return;
  // Starting sets the clock to 0 at once; only the steps after that move anything.
  starting_ = true;
  clock_.start();
  starting_ = false;
}

void LiveWordsRow::step() {
  if (starting_) return;
  const int time = now();
  // The change is laid out from where the last step left every word, as the step of a change
  // comes before the steps of the motions under way; its new motions start here, the others move
  // on to this step's time.
  if (pending_) {
    pending_ = false;
    show(transcript_, true);
  }
  bool moving = place(time, true);
  if (alignPending_) {
    // A row whose width changed lays its line out again before the frame is drawn.
    alignPending_ = false;
    alignScroll();
    moving = place(time, false);
  }
  if (!moving) clock_.stop();
}

void LiveWordsRow::show(const QString& transcript, bool moving) {
  const std::vector<LiveWord> wanted = LiveWords::of(transcript);
  const int time = now();
  const int countBefore = count();
  const double widthBefore = contentWidth();
  const double scrollBefore = scroll_.value;
  // The first word's place: the line starts there again unless that word had scrolled out of view
  // and left, when the words after it stay where they stand.
  QString firstId;
  double firstPlace = 0;
  bool firstInView = false;
  if (!words_.empty()) {
    firstId = words_.front().id;
    firstPlace = words_.front().place;
    firstInView = firstPlace + words_.front().item->width() > scrollBefore;
  }

  // A line left with no words at all is cleared at once, the words that were leaving with it, and
  // starts again from its beginning.
  if (wanted.empty()) {
    for (Word& word : words_) release(word);
    for (Word& word : leaving_) release(word);
    words_.clear();
    leaving_.clear();
    scroll_.start = -1;
    scroll_.value = 0;
  }

  std::vector<Word> staying;
  for (Word& word : words_) {
    const bool isWanted = std::any_of(wanted.begin(), wanted.end(), [&](const LiveWord& w) { return w.id == word.id; });
    if (isWanted) {
      staying.push_back(std::move(word));
      continue;
    }
    // A word leaves from where it is drawn: a glide it was in stops there.
    word.x.start = -1;
    word.x.target = word.x.value;
    word.place = word.x.value;
    if (moving && inView(word.x.value, word.item->width(), scrollBefore)) {
      word.start = time;
      word.durationMs = duration_;
      word.reduced = reduceMotion_;
      word.from = word.look;
      word.item->setTransformOrigin(QQuickItem::Right);
      leaving_.push_back(std::move(word));
    } else {
      release(word);
    }
  }

  std::vector<Word> next;
  std::vector<bool> fresh;
  for (const LiveWord& wantedWord : wanted) {
    const auto kept = std::find_if(staying.begin(), staying.end(), [&](const Word& w) { return w.id == wantedWord.id; });
    if (kept != staying.end()) {
      if (kept->item->property("text").toString() != wantedWord.text) kept->item->setProperty("text", wantedWord.text);
      next.push_back(std::move(*kept));
      fresh.push_back(false);
      continue;
    }
    QQuickItem* item = takeItem(wantedWord.text);
    if (!item) continue;
    Word word;
    word.id = wantedWord.id;
    word.item = item;
    next.push_back(std::move(word));
    fresh.push_back(true);
  }

  double base = 0;
  const auto firstKept = std::find(fresh.begin(), fresh.end(), false);
  if (firstKept != fresh.end()) {
    const std::size_t at = static_cast<std::size_t>(firstKept - fresh.begin());
    if (next[at].id == firstId || firstInView) {
      base = firstPlace;
    } else {
      base = next[at].place;
      for (std::size_t i = 0; i < at; ++i) base -= next[i].item->width() + spacing_;
    }
  }
  double place = base;
  for (Word& word : next) {
    word.place = place;
    place = place + word.item->width() + spacing_;
  }
  words_ = std::move(next);
  alignScroll();
  keepNewestInView(moving);

  // A word arrives, and one moves to its new place, only where it is seen: one beyond the row's
  // ends is simply there.
  const double scroll = scroll_.value;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    Word& word = words_[i];
    const double width = word.item->width();
    if (fresh[i]) {
      word.x = Glide{word.place, word.place, word.place, -1, 0};
      word.item->setX(word.place);
      word.item->setTransformOrigin(QQuickItem::Bottom);
      word.start = -1;
      if (moving && inView(word.place, width, scroll)) {
        word.start = time;
        word.durationMs = duration_;
        word.reduced = reduceMotion_;
      }
      continue;
    }
    if (word.place == word.x.target) continue;
    if (moving && (inView(word.x.value, width, scroll) || inView(word.place, width, scroll))) {
      word.x.from = word.x.value;
      word.x.start = time;
      word.x.durationMs = duration_;
    } else {
      word.x.start = -1;
      word.x.value = word.place;
    }
    word.x.target = word.place;
  }

  if (count() != countBefore) emit countChanged();
  if (contentWidth() != widthBefore) emit contentWidthChanged();
  if (shown_ != transcript) {
    shown_ = transcript;
    emit shownTranscriptChanged();
  }
}

QQuickItem* LiveWordsRow::takeItem(const QString& text) {
  if (!kept_.empty()) {
    QQuickItem* item = kept_.front();
    kept_.erase(kept_.begin());
    item->setProperty("text", text);
    item->setVisible(true);
    return item;
  }
  if (!delegate_) return nullptr;
  QObject* made = delegate_->beginCreate(qmlContext(this));
  auto* item = qobject_cast<QQuickItem*>(made);
  if (item) {
    item->setParent(content_);
    item->setParentItem(content_);
    item->setHeight(height());
    item->setProperty("text", text);
  }
  delegate_->completeCreate();
  if (!item) {
    delete made;
    return nullptr;
  }
  if (riseProperty_ < 0) {
    const QMetaObject* meta = item->metaObject();
    riseProperty_ = meta->indexOfProperty("rise");
    slideProperty_ = meta->indexOfProperty("slide");
    blurProperty_ = meta->indexOfProperty("blur");
  }
  return item;
}

void LiveWordsRow::release(Word& word) {
  word.item->setVisible(false);
  kept_.push_back(word.item);
  word.item = nullptr;
}

void LiveWordsRow::keepNewestInView(bool moving) {
  const double target = originX() + std::max(contentWidth() - width(), 0.0);
  const bool changed = target != scroll_.target;
  scroll_.target = target;
  if (!moving || reduceMotion_) {
    scroll_.start = -1;
    scroll_.value = target;
    return;
  }
  // A glide under way to the same place goes on; a new place starts a new glide from here.
  if (scroll_.start >= 0 && !changed) return;
  if (scroll_.start < 0 && scroll_.value == target) return;
  keepStepping();
  scroll_.from = scroll_.value;
  scroll_.start = now();
  scroll_.durationMs = duration_;
}

void LiveWordsRow::alignScroll() {
  const double first = originX();
  const double overflow = contentWidth() - width();
  if (scroll_.value <= first || overflow < 0) {
    scroll_.value = first;
  } else if (scroll_.value >= first + overflow) {
    scroll_.value = first + overflow;
  } else {
    scroll_.value = -std::round(-scroll_.value);
  }
}

bool LiveWordsRow::place(int time, bool moveScroll) {
  bool moving = moveScroll ? advance(scroll_, time) : scroll_.start >= 0;
  if (content_->x() != -scroll_.value) {
    content_->setX(-scroll_.value);
    emit contentXChanged();
  }
  // A word whose place is beyond the row's ends is not drawn, even while it still glides there
  // from within them.
  const double first = scroll_.value;
  const double last = first + width();
  for (Word& word : words_) {
    if (advance(word.x, time)) moving = true;
    word.item->setX(word.x.value);
    word.item->setVisible(word.place + word.item->width() >= first && word.place <= last);
    LiveWordMotion::Look look = LiveWordMotion::settled;
    if (word.start >= 0) {
      look = LiveWordMotion::arriving(time - word.start, word.durationMs, word.reduced);
      if (time - word.start >= word.durationMs) {
        word.start = -1;
      } else {
        moving = true;
      }
    }
    write(word, look);
  }
  for (auto word = leaving_.begin(); word != leaving_.end();) {
    write(*word, LiveWordMotion::leaving(word->from, time - word->start, word->durationMs, word->reduced));
    if (time - word->start >= word->durationMs) {
      release(*word);
      word = leaving_.erase(word);
    } else {
      moving = true;
      ++word;
    }
  }
  return moving;
}

void LiveWordsRow::write(Word& word, const LiveWordMotion::Look& look) {
  if (word.written && look == word.look) return;
  QQuickItem* item = word.item;
  item->setOpacity(look.opacity);
  item->setScale(LiveWordMotion::drawnScale(look.grow));
  if (!word.written || look.rise != word.look.rise) writeNumber(item, riseProperty_, look.rise);
  if (!word.written || look.slide != word.look.slide) writeNumber(item, slideProperty_, look.slide);
  if (!word.written || look.blur != word.look.blur) writeNumber(item, blurProperty_, look.blur);
  word.look = look;
  word.written = true;
}

bool LiveWordsRow::inView(double x, double width, double scroll) const {
  return QRectF(scroll, 0, this->width(), height()).intersects(QRectF(x, 0, width, height()));
}

}  // namespace pellumar::app
