/*
 * Checks that the in-memory store converts between numbers and booleans on reading, gives no value
 * for other mismatches, and refuses kinds of value it does not support.
 */
#include <gtest/gtest.h>

#include <QSize>

#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar {
namespace {

// The typed readers over whatever value a key holds.
TEST(SettingsStore, TypedReadersConvertOnlyWhatMakesSense) {
  InMemorySettingsStore store;
  store.setInteger(QStringLiteral("int"), 3);
  store.setDouble(QStringLiteral("double"), 2.0);
  store.setDouble(QStringLiteral("fraction"), 2.5);
  store.setBool(QStringLiteral("bool"), true);
  // Made of digits on purpose: it would parse as 12, yet it must not be read as an integer.
  store.setString(QStringLiteral("string"), QStringLiteral("12"));
  store.setObject(QStringLiteral("list"), QVariantList{QStringLiteral("a"), QStringLiteral("b")});
  store.setObject(QStringLiteral("mixed"), QVariantList{QStringLiteral("a"), 1});

  EXPECT_EQ(store.integerValue(QStringLiteral("int")), 3);
  EXPECT_EQ(store.doubleValue(QStringLiteral("int")), 3.0);
  // A non-zero number reads as true.
  EXPECT_EQ(store.boolValue(QStringLiteral("int")), true);
  EXPECT_EQ(store.integerValue(QStringLiteral("double")), 2);
  // The fraction is dropped, so 2.5 gives 2 and not 3.
  EXPECT_EQ(store.integerValue(QStringLiteral("fraction")), 2);
  EXPECT_EQ(store.integerValue(QStringLiteral("bool")), 1);
  // A string is not a number, and a number is not a string.
  EXPECT_EQ(store.integerValue(QStringLiteral("string")), std::nullopt);
  EXPECT_EQ(store.stringValue(QStringLiteral("int")), std::nullopt);
  EXPECT_EQ(store.stringArrayValue(QStringLiteral("list")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  // One element that is not a string rejects the whole list; no shortened list is returned.
  EXPECT_EQ(store.stringArrayValue(QStringLiteral("mixed")), std::nullopt);
  // A missing key is an empty optional, distinct from a stored false.
  EXPECT_EQ(store.boolValue(QStringLiteral("missing")), std::nullopt);
}

TEST(SettingsStore, RefusesValuesOfOtherKinds) {
  InMemorySettingsStore store;
  store.setObject(QStringLiteral("size"), QVariant(QSize(1, 2)));
  // Contents are checked too: one unsupported value inside the map keeps the entire map out.
  store.setObject(QStringLiteral("nested"), QVariantMap{{QStringLiteral("bad"), QVariant(QSize(1, 2))}});
  EXPECT_FALSE(store.contains(QStringLiteral("size")));
  EXPECT_FALSE(store.contains(QStringLiteral("nested")));
}

}  // namespace
}  // namespace pellumar
