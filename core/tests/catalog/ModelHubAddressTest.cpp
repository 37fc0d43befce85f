#include <gtest/gtest.h>

#include "pellumar/core/catalog/ModelDownloadSource.h"

namespace pellumar {
namespace {

const QString pinnedRevision = QStringLiteral("5359861c739e955e79d9a303bcbc70fb988958b1");

QUrl address(const QString& authority) {
  return QUrl(QStringLiteral("https://%1/o/r/resolve/%2/ggml-tiny.bin").arg(authority, pinnedRevision));
}

TEST(ModelHubAddress, AnotherHubIsApprovedOnlyOnItsOwnHostAndPorts) {
  const ModelDownloadSource::ModelHubAddress loopback{QStringLiteral("127.0.0.1"), 8443};
  struct Case {
    const char* authority;
    bool approved;
  } cases[] = {{"127.0.0.1:8443", true}, {"127.0.0.1", true},        {"127.0.0.1:443", true},
               {"127.0.0.1:8444", false}, {"huggingface.co", false}, {"localhost:8443", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(ModelDownloadSource::isApproved(address(QString::fromUtf8(c.authority)), pinnedRevision,
                                              QStringLiteral("ggml-tiny.bin"), loopback),
              c.approved)
        << c.authority;
  }
  // The production hub never accepts the loopback's port.
  EXPECT_FALSE(ModelDownloadSource::isApproved(address(QStringLiteral("huggingface.co:8443")), pinnedRevision,
                                               QStringLiteral("ggml-tiny.bin")));
  EXPECT_TRUE(ModelDownloadSource::isApproved(address(QStringLiteral("huggingface.co")), pinnedRevision,
                                              QStringLiteral("ggml-tiny.bin")));
}

}  // namespace
}  // namespace pellumar
