#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar {

// The kind of message a dictation is, which decides its tone. Stored by its raw value.
enum class ToneContext { personalMessages, workMessages, email, other };

namespace ToneContexts {

inline constexpr std::array<ToneContext, 4> all{ToneContext::personalMessages, ToneContext::workMessages, ToneContext::email,
                                                ToneContext::other};

QString toString(ToneContext context);
std::optional<ToneContext> fromString(const QString& rawValue);
QString displayName(ToneContext context);
// The English title, whatever the user's language: it goes into the rewriter's prompt.
QString englishTitle(ToneContext context);
// Typical applications of the context, shown as a hint.
QString examples(ToneContext context);

}  // namespace ToneContexts

}  // namespace pellumar
