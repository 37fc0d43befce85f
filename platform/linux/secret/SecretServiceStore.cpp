#include "pellumar/platform/secrets/SecretServiceStore.h"

// libsecret's headers use `signals` as a member name, which Qt defines as a keyword macro.
#undef signals
#include <libsecret/secret.h>

#include <memory>

namespace pellumar::platform {

namespace {

// Items are found by their attributes alone, so that an item stored by another tool under the
// same service and account is the same item.
const SecretSchema* secretStoreSchema() {
  static const SecretSchema schema = {
      "com.pellumar.Keychain",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

struct GObjectUnref {
  void operator()(gpointer object) const { if (object) g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct ErrorFree {
  void operator()(GError* error) const { if (error) g_error_free(error); }
};

// libsecret's proxies subscribe to D-Bus signals in the calling thread's default main context,
// and GDBus hands the freeing of each subscription's data to that context as idle work once the
// proxy goes. A thread that never runs its context (a thread-pool thread) would keep that work
// until the thread ends and then drop it unfreed. Each call therefore runs in a context of its
// own, which it runs dry once everything libsecret gave it is released.
class CallContext {
 public:
  CallContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
  ~CallContext() {
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  CallContext(const CallContext&) = delete;
  CallContext& operator=(const CallContext&) = delete;

 private:
  GMainContext* context_;
};

SecretStoreError failure(int status, const char* what, GError* error) {
  QString message = QString::fromUtf8(what);
  if (error && error->message) message += QStringLiteral(": ") + QString::fromUtf8(error->message);
  return SecretStoreError{status, message};
}

// A connection of our own to the Secret Service, not the process-wide shared one, so that a
// service that restarted is found again by the next call.
Expected<GObjectPtr<SecretService>, SecretStoreError> openService() {
  GError* raw = nullptr;
  SecretService* service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION,
                                                    nullptr, &raw);
  std::unique_ptr<GError, ErrorFree> error(raw);
  if (!service) return unexpected(failure(SecretStoreStatus::notAvailable, "No Secret Service answers", raw));
  return GObjectPtr<SecretService>(service);
}

GHashTable* attributesFor(const QByteArray& service, const QByteArray& account) {
  GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(service.constData()));
  g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>(account.constData()));
  return attributes;
}

struct ItemList {
  GList* items = nullptr;
  ~ItemList() { g_list_free_full(items, g_object_unref); }
};

// Every item of that name, unlocked, with its secret loaded.
Expected<std::unique_ptr<ItemList>, SecretStoreError> search(SecretService* service, const QString& serviceName,
                                                          const QString& account, bool loadSecrets) {
  const QByteArray serviceBytes = serviceName.toUtf8();
  const QByteArray accountBytes = account.toUtf8();
  GHashTable* attributes = attributesFor(serviceBytes, accountBytes);
  GError* raw = nullptr;
  const int flags = SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | (loadSecrets ? SECRET_SEARCH_LOAD_SECRETS : 0);
  auto list = std::make_unique<ItemList>();
  list->items = secret_service_search_sync(service, secretStoreSchema(), attributes, static_cast<SecretSearchFlags>(flags),
                                           nullptr, &raw);
  g_hash_table_unref(attributes);
  std::unique_ptr<GError, ErrorFree> error(raw);
  if (raw) return unexpected(failure(SecretStoreStatus::failed, "The Secret Service search failed", raw));
  return list;
}

// When two processes added the item at the same moment, both items exist; the oldest is the one
// everybody uses, so that every reader agrees on one secret.
SecretItem* oldest(GList* items) {
  SecretItem* best = nullptr;
  for (GList* it = items; it; it = it->next) {
    auto* item = static_cast<SecretItem*>(it->data);
    if (!best || secret_item_get_created(item) < secret_item_get_created(best)) best = item;
  }
  return best;
}

class SecretServiceStore final : public SecretStore {
 public:
  Expected<QByteArray, SecretStoreError> find(const QString& service, const QString& account) override {
    const CallContext context;  // before libsecret's objects, so that it goes after them
    auto connection = openService();
    if (!connection) return unexpected(connection.error());
    auto found = search(connection->get(), service, account, true);
    if (!found) return unexpected(found.error());
    SecretItem* item = oldest((*found)->items);
    if (!item) return unexpected(SecretStoreError{SecretStoreStatus::itemNotFound, QStringLiteral("No such item")});
    SecretValue* value = secret_item_get_secret(item);
    if (!value) return unexpected(SecretStoreError{SecretStoreStatus::failed, QStringLiteral("The item stays locked")});
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    QByteArray secret(bytes, static_cast<qsizetype>(length));
    secret_value_unref(value);
    return secret;
  }

  Status<SecretStoreError> add(const QString& service, const QString& account, const QByteArray& secret) override {
    const CallContext context;  // before libsecret's objects, so that it goes after them
    auto connection = openService();
    if (!connection) return unexpected(connection.error());
    auto before = search(connection->get(), service, account, false);
    if (!before) return unexpected(before.error());
    if ((*before)->items) {
      return unexpected(SecretStoreError{SecretStoreStatus::duplicateItem, QStringLiteral("The item already exists")});
    }

    GError* raw = nullptr;
    GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        connection->get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &raw));
    std::unique_ptr<GError, ErrorFree> collectionError(raw);
    if (!collection) return unexpected(failure(SecretStoreStatus::failed, "The default collection is missing", raw));

    const QByteArray serviceBytes = service.toUtf8();
    const QByteArray accountBytes = account.toUtf8();
    GHashTable* attributes = attributesFor(serviceBytes, accountBytes);
    SecretValue* value = secret_value_new(secret.constData(), secret.size(), "application/octet-stream");
    const QByteArray label = (service + QStringLiteral(" (") + account + u')').toUtf8();
    raw = nullptr;
    // Never replace: an item that appeared meanwhile must survive, its secret may be in use.
    GObjectPtr<SecretItem> created(secret_item_create_sync(collection.get(), secretStoreSchema(), attributes,
                                                           label.constData(), value, SECRET_ITEM_CREATE_NONE,
                                                           nullptr, &raw));
    secret_value_unref(value);
    g_hash_table_unref(attributes);
    std::unique_ptr<GError, ErrorFree> createError(raw);
    if (!created) return unexpected(failure(SecretStoreStatus::failed, "The item could not be added", raw));

    auto after = search(connection->get(), service, account, false);
    if (!after) return unexpected(after.error());
    SecretItem* winner = oldest((*after)->items);
    if (winner && g_strcmp0(g_dbus_proxy_get_object_path(G_DBUS_PROXY(winner)),
                            g_dbus_proxy_get_object_path(G_DBUS_PROXY(created.get()))) != 0) {
      secret_item_delete_sync(created.get(), nullptr, nullptr);
      return unexpected(SecretStoreError{SecretStoreStatus::duplicateItem, QStringLiteral("Another item was added first")});
    }
    return Done{};
  }

  Status<SecretStoreError> remove(const QString& service, const QString& account) override {
    const CallContext context;  // before libsecret's objects, so that it goes after them
    auto connection = openService();
    if (!connection) return unexpected(connection.error());
    auto found = search(connection->get(), service, account, false);
    if (!found) return unexpected(found.error());
    if (!(*found)->items) return unexpected(SecretStoreError{SecretStoreStatus::itemNotFound, QStringLiteral("No such item")});
    for (GList* it = (*found)->items; it; it = it->next) {
      GError* raw = nullptr;
      const bool removed = secret_item_delete_sync(static_cast<SecretItem*>(it->data), nullptr, &raw);
      std::unique_ptr<GError, ErrorFree> error(raw);
      if (!removed) return unexpected(failure(SecretStoreStatus::failed, "The item could not be removed", raw));
    }
    return Done{};
  }
};

}  // namespace

std::unique_ptr<SecretStore> createSecretServiceStore() { return std::make_unique<SecretServiceStore>(); }

}  // namespace pellumar::platform
