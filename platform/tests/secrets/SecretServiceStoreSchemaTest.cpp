#include "pellumar/platform/secrets/SecretServiceStore.h"

// libsecret's headers use `signals` as a member name, which Qt defines as a keyword macro.
#undef signals
#include <libsecret/secret.h>

#include <gtest/gtest.h>

// The history key of every installed copy lies in the Secret Service under the schema below. It is
// spelled out here, not taken from the store, so that a rename of the store's code can never move
// the items it must find again.
namespace pellumar::platform {
namespace secretstoreschematest {

const QString service = QStringLiteral("com.pellumar.app.tests.vault");
const QString account = QStringLiteral("schema-test");

// The schema name matched too (no SECRET_SCHEMA_DONT_MATCH_NAME): an item is found only when it
// carries exactly this schema's name.
const SecretSchema earlierSchema = {
    "com.pellumar.Keychain",
    SECRET_SCHEMA_NONE,
    {
        {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// libsecret's calls of this test run in a main context of their own, drained afterwards, so that
// they leave nothing for the other cases' contexts.
class OwnContext {
 public:
  OwnContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
  ~OwnContext() {
    g_main_context_pop_thread_default(context_);
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_unref(context_);
  }
  OwnContext(const OwnContext&) = delete;
  OwnContext& operator=(const OwnContext&) = delete;

 private:
  GMainContext* context_;
};

TEST(SecretServiceStore, FindsTheHistoryKeyAnEarlierVersionWroteUnderItsSchema) {
  auto store = createSecretServiceStore();
  (void)store->remove(service, account);
  const QByteArray key = QByteArray("\x00\x10\xfe", 3) + QByteArray(29, '\x42');
  {
    const OwnContext context;
    SecretValue* value = secret_value_new(key.constData(), key.size(), "application/octet-stream");
    GError* error = nullptr;
    const gboolean stored = secret_password_store_binary_sync(
        &earlierSchema, SECRET_COLLECTION_DEFAULT, "written before the rename", value, nullptr, &error, "service",
        service.toUtf8().constData(), "account", account.toUtf8().constData(), nullptr);
    secret_value_unref(value);
    ASSERT_TRUE(stored) << (error ? error->message : "");
  }
  const auto found = store->find(service, account);
  ASSERT_TRUE(found) << found.error().message.toStdString();
  EXPECT_EQ(*found, key);
  EXPECT_TRUE(store->remove(service, account));
}

TEST(SecretServiceStore, WritesItsItemsUnderTheSchemaEarlierVersionsRead) {
  auto store = createSecretServiceStore();
  (void)store->remove(service, account);
  const QByteArray key(32, '\x17');
  ASSERT_TRUE(store->add(service, account, key));
  {
    const OwnContext context;
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(&earlierSchema, nullptr, &error, "service",
                                                            service.toUtf8().constData(), "account",
                                                            account.toUtf8().constData(), nullptr);
    ASSERT_NE(value, nullptr) << "no item under the schema \"com.pellumar.Keychain\"" << (error ? error->message : "");
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    EXPECT_EQ(QByteArray(bytes, static_cast<qsizetype>(length)), key);
    secret_value_unref(value);
  }
  EXPECT_TRUE(store->remove(service, account));
}

}  // namespace secretstoreschematest
}  // namespace pellumar::platform
