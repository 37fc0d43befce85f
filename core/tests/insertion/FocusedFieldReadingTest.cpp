/*
 * Checks the pieces that read text around the focused field: the stretch before the caret, the
 * document's location and the texts of the whole window. The window walk runs on a small tree of
 * fake elements instead of a real accessibility backend. TreeNode holds the data and counts role
 * reads in one shared counter, and its View hands out owned handles to the same nodes. The walk
 * tests then compare the collected texts, their order, and how far the walk went before a budget
 * or a stop request ended it.
 */
#include <gtest/gtest.h>

#include "pellumar/core/insertion/DocumentLocation.h"
#include "pellumar/core/insertion/TextBeforeCaret.h"
#include "pellumar/core/insertion/WindowTextWalk.h"

namespace pellumar {
namespace {

TEST(TextBeforeCaretTest, TheWindowEndsAtTheClampedCaretAndRepairsACutPair) {
  // The digits repeat every ten units, so the comparison needs the exact length as well as the
  // right start: caret 5,000 less limit 1,500 gives 3,500.
  const QString digits = [] {
    QString text;
    for (int i = 0; i < 5000; ++i) text += QChar(u'0' + i % 10);
    return text;
  }();
  const QString emoji = QStringLiteral("a\U0001F600b");  // a, high, low, b
  // Caret and limit count UTF-16 units, so either edge can split the emoji. Caret 4 with limit 2
  // starts at the low half, which becomes U+FFFD before b. Caret 3 with limit 2 covers both halves
  // and leaves the pair alone.
  const struct {
    const char* what;
    QString value;
    qsizetype caret;
    qsizetype limit;
    QString expected;
  } cases[] = {
      {"caret at 0", QStringLiteral("hello"), 0, 1500, QString()},
      {"caret at 5,000 keeps units 3,500 to 5,000", digits, 5000, 1500, digits.mid(3500)},
      {"caret beyond the end is the end", QStringLiteral("hello"), 99, 1500, QStringLiteral("hello")},
      {"negative caret is 0", QStringLiteral("hello"), -4, 1500, QString()},
      {"a pair cut at the start", emoji, 4, 2, QStringLiteral("\uFFFDb")},
      {"a pair cut at the caret", emoji, 2, 1500, QStringLiteral("a\uFFFD")},
      {"a whole pair stays", emoji, 3, 2, QStringLiteral("\U0001F600")},
  };
  for (const auto& c : cases) EXPECT_EQ(TextBeforeCaret::window(c.value, c.caret, c.limit), c.expected) << c.what;
}

TEST(DocumentLocationTest, OnlyLocalFilesAreDocuments) {
  // A web address and a relative path give no document. An absolute path and a file URL both give
  // a file URL, and the escaped space survives.
  EXPECT_EQ(DocumentLocation::fromAttribute(QStringLiteral("https://example.org/a.ts")), std::nullopt);
  EXPECT_EQ(DocumentLocation::fromAttribute(QStringLiteral("/home/u/app/a.ts")), QUrl::fromLocalFile(QStringLiteral("/home/u/app/a.ts")));
  EXPECT_EQ(DocumentLocation::fromAttribute(QStringLiteral("file:///home/u/app/a%20b.ts")),
            QUrl(QStringLiteral("file:///home/u/app/a%20b.ts")));
  EXPECT_EQ(DocumentLocation::fromAttribute(QStringLiteral("app/a.ts")), std::nullopt);
}

// An element tree built by a test; counts the elements the walk reads.
class TreeNode final : public AccessibleNode {
 public:
  TreeNode(QString role, std::optional<QString> value, std::optional<QString> description = {}, QString subrole = {})
      : role_(std::move(role)), subrole_(std::move(subrole)), value_(std::move(value)), description_(std::move(description)) {}

  // Returns the node itself, not the child, so that chained calls add siblings.
  TreeNode& add(std::shared_ptr<TreeNode> child) {
    children_.push_back(std::move(child));
    return *this;
  }

  // The only getter that counts, so one role read stands for one visited element. A walk that
  // asked an element twice for its role would count double.
  QString role() const override {
    ++reads();
    return role_;
  }
  QString subrole() const override { return subrole_; }
  std::optional<QString> value() const override { return value_; }
  std::optional<QString> description() const override { return description_; }
  // Stops at the requested maximum and keeps the order of insertion, on which the breadth-first
  // expectations rest.
  std::vector<std::unique_ptr<AccessibleNode>> children(qsizetype maximum) const override {
    std::vector<std::unique_ptr<AccessibleNode>> views;
    for (std::size_t i = 0; i < children_.size() && qsizetype(i) < maximum; ++i) {
      views.push_back(std::make_unique<View>(children_[i]));
    }
    return views;
  }
  // The counter lives for the whole program and is shared by all trees, so a test must reset it
  // before measuring.
  static int& reads() {
    static int count = 0;
    return count;
  }

 private:
  // Hands the walk an owned handle to a shared node, as a backend hands out new references.
  class View final : public AccessibleNode {
   public:
    explicit View(std::shared_ptr<TreeNode> node) : node_(std::move(node)) {}
    QString role() const override { return node_->role(); }
    QString subrole() const override { return node_->subrole(); }
    std::optional<QString> value() const override { return node_->value(); }
    std::optional<QString> description() const override { return node_->description(); }
    std::vector<std::unique_ptr<AccessibleNode>> children(qsizetype maximum) const override {
      return node_->children(maximum);
    }

   private:
    // Shared ownership keeps the node alive for as long as the walk holds the handle, even though
    // each handle itself is owned singly.
    std::shared_ptr<TreeNode> node_;
  };

  QString role_;
  QString subrole_;
  std::optional<QString> value_;
  std::optional<QString> description_;
  std::vector<std::shared_ptr<TreeNode>> children_;
};

std::shared_ptr<TreeNode> staticText(const QString& text) {
  return std::make_shared<TreeNode>(QStringLiteral("AXStaticText"), text);
}

TEST(WindowTextWalkTest, TextsOfStaticTextsAndFieldsBreadthFirst) {
  TreeNode window(QStringLiteral("AXWindow"), std::nullopt);
  auto group = std::make_shared<TreeNode>(QStringLiteral("AXGroup"), std::nullopt);
  group->add(staticText(QStringLiteral("deep")));
  auto password = std::make_shared<TreeNode>(QStringLiteral("AXSecureTextField"), QStringLiteral("hunter2"));
  // An ordinary role with a secure subrole. The walk must skip the element and everything below
  // it, so the text added inside must not turn up.
  auto securedGroup = std::make_shared<TreeNode>(QStringLiteral("AXGroup"), std::nullopt, std::nullopt,
                                                 QStringLiteral("AXSecureTextField"));
  securedGroup->add(staticText(QStringLiteral("inside the password")));
  window.add(group)
      .add(staticText(QStringLiteral("  first  \n")))
      .add(password)
      .add(securedGroup)
      .add(std::make_shared<TreeNode>(QStringLiteral("AXTextField"), QStringLiteral("Ilse"), QStringLiteral("CC")))
      .add(std::make_shared<TreeNode>(QStringLiteral("AXTextField"), QStringLiteral("Oskar"), QStringLiteral("Recipient")))
      .add(std::make_shared<TreeNode>(QStringLiteral("AXStaticText"), std::nullopt, QStringLiteral("described")))
      .add(staticText(QString(1001, QLatin1Char('x'))))
      .add(staticText(QString(1000, QLatin1Char('y'))))
      .add(std::make_shared<TreeNode>(QStringLiteral("AXTextArea"), QStringLiteral("not read")));
  // The nested text deep comes last although its group was added first, because a whole level is
  // read before the next. CC turns Ilse into a recipient line, while the description Recipient
  // adds nothing to Oskar. A missing value falls back to the description, and 1,001 characters are
  // too many where 1,000 are kept.
  EXPECT_EQ(WindowTextWalk::collect(window, QStringLiteral("Title"), 600, 6000),
            (QStringList{QStringLiteral("Title"), QStringLiteral("first"), QStringLiteral("To: Ilse"), QStringLiteral("Oskar"),
                         QStringLiteral("described"), QString(1000, QLatin1Char('y')), QStringLiteral("deep")}));
}

TEST(WindowTextWalkTest, BudgetsBoundTheWalk) {
  TreeNode window(QStringLiteral("AXWindow"), std::nullopt);
  for (int i = 0; i < 200; ++i) window.add(staticText(QStringLiteral("t%1").arg(i)));
  // The title alone, also without any node budget.
  EXPECT_EQ(WindowTextWalk::collect(window, QStringLiteral("Title"), 0, 6000), QStringList{QStringLiteral("Title")});
  // Only the first 80 children of an element join the walk.
  EXPECT_EQ(WindowTextWalk::collect(window, {}, 600, 6000).size(), 80);
  // The window and four children.
  EXPECT_EQ(WindowTextWalk::collect(window, {}, 5, 6000).size(), 4);

  TreeNode big(QStringLiteral("AXWindow"), std::nullopt);
  // Each text is 999 characters long, just under the limit for a single text, so only the total
  // budget can end this walk.
  for (int i = 0; i < 10; ++i) big.add(staticText(QString(999, QLatin1Char('a' + i))));
  // 999 x 6 = 5,994 is below 6,000, so a seventh text is taken (to 6,993) and then no more.
  EXPECT_EQ(WindowTextWalk::collect(big, {}, 600, 6000).size(), 7);

  // The earlier walks over the same window have already raised the shared counter.
  TreeNode::reads() = 0;
  int asked = 0;
  // The callback answers false three times and true on the fourth call. Exactly three reads
  // therefore mean that the walk asks before it reads each element.
  WindowTextWalk::collect(window, {}, 600, 6000, [&] { return ++asked > 3; });
  EXPECT_EQ(TreeNode::reads(), 3) << "a cut walk reads no further element";
}

}  // namespace
}  // namespace pellumar
