/*
 * Gives each tone context its stored raw string, its English title, its translated title and a
 * translated line of example apps. The raw strings pass through one table in both directions. The
 * English and translated titles share one switch, so a new context needs a row in the table and a
 * case in both switches.
 */
#include "pellumar/core/text/tone/ToneContext.h"

#include <QCoreApplication>

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::ToneContexts {

namespace {

// These strings are also the last part of the settings keys built in
// TranscriptTonePreferences::key, so changing one cuts users off from the tone saved under it.
constexpr auto rawValues = makeEnumTable<ToneContext>({
    {ToneContext::personalMessages, "personalMessages"},
    {ToneContext::workMessages, "workMessages"},
    {ToneContext::email, "email"},
    {ToneContext::other, "other"},
});

const char* title(ToneContext context) {
  switch (context) {
    case ToneContext::personalMessages:
      return "Personal messages";
    case ToneContext::workMessages:
      return "Work messages";
    case ToneContext::email:
      return "Email";
    case ToneContext::other:
      return "Everything else";
  }
  return "";
}

}  // namespace

QString toString(ToneContext context) { return rawValues.toString(context); }

std::optional<ToneContext> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

QString displayName(ToneContext context) { return QCoreApplication::translate("ToneContext", title(context)); }

// Stays untranslated because ToneEngine::prompt puts it into the model's request, which should
// read the same in every interface language.
QString englishTitle(ToneContext context) { return QString::fromLatin1(title(context)); }

QString examples(ToneContext context) {
  switch (context) {
    case ToneContext::personalMessages:
      return QCoreApplication::translate("ToneContext", "Messages, WhatsApp, Telegram");
    case ToneContext::workMessages:
      return QCoreApplication::translate("ToneContext", "Slack, Teams, Discord");
    case ToneContext::email:
      return QCoreApplication::translate("ToneContext", "Mail, Gmail, Outlook");
    case ToneContext::other:
      return QCoreApplication::translate("ToneContext", "Notes, docs, AI chats");
  }
  return {};
}

}  // namespace pellumar::ToneContexts
