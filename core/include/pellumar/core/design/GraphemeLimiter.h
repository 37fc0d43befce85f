#pragma once

#include <QString>

namespace pellumar {

// The length limit of a counted text area, in user-perceived characters: an emoji with its
// modifiers or a letter with its combining marks counts as one and is never split. The value a
// text area is first shown with is left as it is; every later edit is cut to the limit.
class GraphemeLimiter {
 public:
  // A negative limit is taken as 0.
  explicit GraphemeLimiter(qsizetype maxLength);

  qsizetype maxLength() const { return maxLength_; }

  // The value the text takes after it changed to `value`: unchanged the first time (the value
  // the area is shown with), cut to `maxLength` characters afterwards.
  QString apply(const QString& value);

  // "count/max", and whether the counter is drawn in the warning colour (at or past the limit).
  QString counterText(const QString& value) const;
  bool counterWarns(const QString& value) const;

  static qsizetype characterCount(const QString& value);

 private:
  qsizetype maxLength_;
  bool shown_ = false;
};

}  // namespace pellumar
