#pragma once

#include <QString>
#include <QStringList>

namespace pellumar::app {

// The Insights page's texts: localized keys whose English text is the key, in one context.
namespace InsightsTexts {

QString text(const char* key);
// The key with its placeholders filled in order: "%@" and "%lld" each take the next argument,
// and "%%" is one percent sign. Arguments are inserted as they are, never read as placeholders.
QString fill(const char* key, const QStringList& arguments);

}  // namespace InsightsTexts

}  // namespace pellumar::app
