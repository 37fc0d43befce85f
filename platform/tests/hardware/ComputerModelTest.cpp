#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "pellumar/platform/hardware/ComputerModel.h"

namespace pellumar::platform {
namespace {

// The firmware's names as the kernel's DMI folder shows them, placeholders and repeats left out.
TEST(ComputerModelTest, TheMakerAndModelAreJoinedWithoutPlaceholders) {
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
      QFile file(dmi.filePath(QString::fromLatin1(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(value);
    }
    EXPECT_EQ(computerModel(dmi.path()), QString::fromUtf8(row.model)) << row.model;
  }
  QTemporaryDir empty;
  EXPECT_EQ(computerModel(empty.path()), QString());
}

}  // namespace
}  // namespace pellumar::platform
