#include "pellumar/core/insertion/InsertionMethod.h"

#include <QCoreApplication>

#include "pellumar/core/base/EnumTable.h"
#include "pellumar/core/insertion/InsertionHosts.h"

namespace pellumar::InsertionMethods {

namespace {

constexpr auto rawValues = makeEnumTable<InsertionMethod>({
    {InsertionMethod::automatic, "automatic"},
    {InsertionMethod::paste, "paste"},
    {InsertionMethod::type, "type"},
    {InsertionMethod::copyOnly, "copyOnly"},
});

}  // namespace

QString toString(InsertionMethod method) { return rawValues.toString(method); }

std::optional<InsertionMethod> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

QString title(InsertionMethod method) {
  switch (method) {
    case InsertionMethod::automatic:
      //: Insertion method: Pellumar decides how text reaches the app.
      return QCoreApplication::translate("InsertionMethod", "Auto");
    case InsertionMethod::paste:
      return QCoreApplication::translate("InsertionMethod", "Paste");
    case InsertionMethod::type:
      //: Insertion method: text is typed out key by key.
      return QCoreApplication::translate("InsertionMethod", "Type");
    case InsertionMethod::copyOnly:
      return QCoreApplication::translate("InsertionMethod", "Copy only");
  }
  return {};
}

InsertionMethod resolved(InsertionMethod method, const std::optional<QString>& applicationId) {
  if (method != InsertionMethod::automatic) return method;
  return InsertionHosts::prefersTyping(applicationId) ? InsertionMethod::type : InsertionMethod::paste;
}

}  // namespace pellumar::InsertionMethods
