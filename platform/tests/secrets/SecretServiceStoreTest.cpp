#include "pellumar/platform/secrets/SecretServiceStore.h"

#include <QProcess>
#include <glib.h>
#include <gtest/gtest.h>

// These run against a real Secret Service: GNOME Keyring in a private session bus (see
// platform/tests/CMakeLists.txt), or, for the last one, with no bus at all.
namespace pellumar::platform {
namespace {

const QString service = QStringLiteral("com.pellumar.app.tests.vault");
const QString account = QStringLiteral("keychain-test");

TEST(SecretServiceStore, StoresFindsAndRemovesBytes) {
  auto secretStore = createSecretServiceStore();
  (void)secretStore->remove(service, account);
  EXPECT_EQ(secretStore->find(service, account).error().status, SecretStoreStatus::itemNotFound);

  const QByteArray secret = QByteArray("\x00\x01\xfe\xff", 4) + QByteArray(28, '\x7f');
  ASSERT_TRUE(secretStore->add(service, account, secret));
  EXPECT_EQ(secretStore->find(service, account).value(), secret);
  EXPECT_FALSE(secretStore->find(service, QStringLiteral("another-account")));

  auto duplicate = secretStore->add(service, account, QByteArray(32, 'd'));
  ASSERT_FALSE(duplicate);
  EXPECT_EQ(duplicate.error().status, SecretStoreStatus::duplicateItem);
  EXPECT_EQ(secretStore->find(service, account).value(), secret) << "the first item is never replaced";

  ASSERT_TRUE(secretStore->remove(service, account));
  EXPECT_EQ(secretStore->find(service, account).error().status, SecretStoreStatus::itemNotFound);
  EXPECT_EQ(secretStore->remove(service, account).error().status, SecretStoreStatus::itemNotFound);
}

TEST(SecretServiceStore, ItemsAreFoundByServiceAndAccountAsOtherToolsStoreThem) {
  auto secretStore = createSecretServiceStore();
  (void)secretStore->remove(service, account);
  QProcess tool;
  tool.start(QStringLiteral("secret-tool"), {QStringLiteral("store"), QStringLiteral("--label=t"), QStringLiteral("service"),
                                             service, QStringLiteral("account"), account});
  ASSERT_TRUE(tool.waitForStarted());
  tool.write("from the shell");
  tool.closeWriteChannel();
  ASSERT_TRUE(tool.waitForFinished());
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  EXPECT_EQ(secretStore->find(service, account).value(), QByteArray("from the shell"));
  ASSERT_TRUE(secretStore->remove(service, account));
}

// What a call leaves for the calling thread's main context is never done on a thread that does
// not run one (a thread-pool thread): GDBus's freeing of the service connection's signal
// subscriptions is such work. The secret store finishes it before each call returns.
TEST(SecretServiceStore, LeavesNoWorkForTheCallingThreadsMainContext) {
  GMainContext* callers = g_main_context_new();
  g_main_context_push_thread_default(callers);
  auto secretStore = createSecretServiceStore();
  (void)secretStore->remove(service, account);
  EXPECT_TRUE(secretStore->add(service, account, QByteArray(32, 'c')));
  EXPECT_TRUE(secretStore->find(service, account));
  EXPECT_TRUE(secretStore->remove(service, account));
  EXPECT_FALSE(g_main_context_pending(callers));
  g_main_context_pop_thread_default(callers);
  while (g_main_context_iteration(callers, FALSE)) {
  }
  g_main_context_unref(callers);
}

TEST(SecretServiceStoreWithoutService, EveryCallSaysNoServiceAnswers) {
  auto secretStore = createSecretServiceStore();
  EXPECT_EQ(secretStore->find(service, account).error().status, SecretStoreStatus::notAvailable);
  EXPECT_EQ(secretStore->add(service, account, QByteArray(32, 'k')).error().status, SecretStoreStatus::notAvailable);
  EXPECT_EQ(secretStore->remove(service, account).error().status, SecretStoreStatus::notAvailable);
}

}  // namespace
}  // namespace pellumar::platform
