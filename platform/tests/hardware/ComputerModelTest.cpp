/*
 * Checks the texts that describe the computer, using small files in temporary folders in place of
 * the kernel's. computerModel joins maker, product and version from a DMI folder; productName and
 * processorModelName each read a single value. Whatever cannot be read gives an empty string, not
 * an error.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "pellumar/platform/hardware/ComputerModel.h"

namespace pellumar::platform {
namespace {

// The firmware's names as the kernel's DMI folder shows them, placeholders and repeats left out.
TEST(ComputerModelTest, TheMakerAndModelAreJoinedWithoutPlaceholders) {
  // Each row is three file contents and the joined result. "Framework", "Laptop", "Laptop" gives
  // "Framework Laptop" because the version repeats the product. "None" and "To be filled by
  // O.E.M." are dropped as versions, while "System manufacturer" stays. The first row also shows
  // that line ends are trimmed.
  const struct {
    const char* vendor;
    const char* product;
    const char* version;
    const char* model;
  } cases[] = {
      {"LENOVO\n", "20XW\n", "ThinkPad X1 Carbon Gen 9\n", "LENOVO 20XW ThinkPad X1 Carbon Gen 9"},
      {"Dell Inc.", "XPS 13 9310", "", "Dell Inc. XPS 13 9310"},
      {"System manufacturer", "System Product Name", "To be filled by O.E.M.", "System manufacturer System Product Name"},
      {"QEMU", "Standard PC (Q35 + ICH9, 2009)", "None", "QEMU Standard PC (Q35 + ICH9, 2009)"},
      {"Framework", "Laptop", "Laptop", "Framework Laptop"},
  };
  for (const auto& row : cases) {
    QTemporaryDir dmi;
    for (const auto& [name, value] : {std::pair{"sys_vendor", row.vendor}, {"product_name", row.product},
                                      {"product_version", row.version}}) {
      // The QFile ends with each pass, which flushes the buffered text to disk before
      // computerModel reads the folder.
      QFile file(dmi.filePath(QString::fromLatin1(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(value);
    }
    EXPECT_EQ(computerModel(dmi.path()), QString::fromUtf8(row.model)) << row.model;
  }
  QTemporaryDir empty;
  // Qt compares a null and an empty QString as equal, so this accepts either.
  EXPECT_EQ(computerModel(empty.path()), QString());
}

// The product name alone, and the first processor's model name from the kernel's list.
TEST(ComputerModelTest, TheProductAndTheProcessorAreReadAsTheKernelListsThem) {
  QTemporaryDir folder;
  // True when the file opened and took every byte. The file is closed on return, so the readers
  // below see the full text.
  const auto write = [&](const QString& name, const QByteArray& text) {
    QFile file(folder.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
  };
  ASSERT_TRUE(write(QStringLiteral("product_name"), "20XWCTO1WW\n"));
  // The "model" line comes before "model name", so matching on the start of the key would give
  // 140. The second processor's "another" shows that the first entry wins.
  ASSERT_TRUE(write(QStringLiteral("cpuinfo"),
                    "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel\t\t: 140\n"
                    "model name\t: 11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz\n\n"
                    "processor\t: 1\nmodel name\t: another\n"));
  // A readable list without a "model name" line gives the same empty answer as a missing file.
  ASSERT_TRUE(write(QStringLiteral("arm-cpuinfo"), "processor\t: 0\nBogoMIPS\t: 48.00\n"));
  EXPECT_EQ(productName(folder.path()), QStringLiteral("20XWCTO1WW"));
  EXPECT_EQ(processorModelName(folder.filePath(QStringLiteral("cpuinfo"))),
            QStringLiteral("11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz"));
  EXPECT_EQ(processorModelName(folder.filePath(QStringLiteral("arm-cpuinfo"))), QString());
  EXPECT_EQ(processorModelName(folder.filePath(QStringLiteral("missing"))), QString());
  QTemporaryDir empty;
  EXPECT_EQ(productName(empty.path()), QString());
}

}  // namespace
}  // namespace pellumar::platform
