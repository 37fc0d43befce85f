/*
 * Checks how symbol names resolve, either to an icon name of the desktop theme or to a bundled
 * drawing.
 */
#include <gtest/gtest.h>

#include "pellumar/core/design/VornSymbols.h"

namespace pellumar {
namespace {

TEST(VornSymbols, SymbolsMapToSymbolicFreedesktopIcons) {
  EXPECT_EQ(VornSymbols::themeName(QStringLiteral("magnifyingglass")), QStringLiteral("edit-find-symbolic"));
  EXPECT_EQ(VornSymbols::themeName(QStringLiteral("trash")), QStringLiteral("user-trash-symbolic"));
  EXPECT_TRUE(VornSymbols::themeName(QStringLiteral("chevron.up.chevron.down")).isEmpty());
  // An empty theme name is also what an unknown symbol gives, so isBundled() is what tells the two
  // apart.
  EXPECT_TRUE(VornSymbols::isBundled(QStringLiteral("chevron.up.chevron.down")));
  EXPECT_TRUE(VornSymbols::isBundled(QString::fromLatin1(VornSymbols::placeholderSymbol)));
  EXPECT_FALSE(VornSymbols::isBundled(QStringLiteral("no.such.symbol")));
  EXPECT_TRUE(VornSymbols::themeName(QStringLiteral("no.such.symbol")).isEmpty());
}

}  // namespace
}  // namespace pellumar
