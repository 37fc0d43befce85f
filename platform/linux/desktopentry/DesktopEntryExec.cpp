// GLib's headers use `signals` as a name, which Qt's keywords would rewrite.
#pragma push_macro("signals")
#undef signals
#include <glib.h>
#pragma pop_macro("signals")

#include "pellumar/platform/desktop/DesktopEntryExec.h"

namespace pellumar::platform::DesktopEntryExec {
namespace {

// The characters that make an Exec argument need quotes.
bool isReserved(QChar c) {
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  return reserved.contains(c);
}

// Characters no Exec value can hold as they are: control characters (line breaks, tabs, DEL and
// the C1 range, where NEL lies) and the Unicode line and paragraph separators.
bool cannotBeWritten(QChar c) {
  const QChar::Category category = c.category();
  return category == QChar::Other_Control || category == QChar::Separator_Line ||
         category == QChar::Separator_Paragraph;
}

}  // namespace

std::optional<QString> argument(const QString& word) {
  if (word.isEmpty() || !word.isValidUtf16()) return std::nullopt;
  bool needsQuotes = false;
  for (const QChar c : word) {
    if (cannotBeWritten(c)) return std::nullopt;
    needsQuotes = needsQuotes || isReserved(c);
  }
  QString spelled;
  if (needsQuotes) {
    spelled += QLatin1Char('"');
    for (const QChar c : word) {
      // Inside the quotes a backslash escapes these four; the string value then wants that
      // backslash, and a literal one, escaped again.
      if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')) spelled += QStringLiteral("\\\\");
      if (c == QLatin1Char('\\')) spelled += QStringLiteral("\\\\\\");
      spelled += c;
    }
    spelled += QLatin1Char('"');
  } else {
    spelled = word;
  }
  spelled.replace(QLatin1Char('%'), QStringLiteral("%%"));
  // What is written must start the same program: read back, it is this one word.
  if (arguments(spelled) != QStringList{word}) return std::nullopt;
  return spelled;
}

std::optional<QStringList> arguments(const QString& value) {
  // A line break would end the key in a file: what follows is another line, not this value.
  for (const QChar c : value) {
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) return std::nullopt;
  }
  // GLib's key file undoes the string value's escapes and refuses invalid ones, and its shell
  // parser undoes the quoting, as the desktops built on it read Exec.
  const QByteArray file = "[Desktop Entry]\nExec=" + value.toUtf8() + '\n';
  GKeyFile* keys = g_key_file_new();
  gchar* unescaped = nullptr;
  if (g_key_file_load_from_data(keys, file.constData(), static_cast<gsize>(file.size()), G_KEY_FILE_NONE, nullptr))
    unescaped = g_key_file_get_string(keys, "Desktop Entry", "Exec", nullptr);
  g_key_file_free(keys);
  if (!unescaped) return std::nullopt;
  gint count = 0;
  gchar** argv = nullptr;
  const gboolean parsed = g_shell_parse_argv(unescaped, &count, &argv, nullptr);
  g_free(unescaped);
  if (!parsed) return std::nullopt;
  QStringList out;
  for (gint i = 0; i < count; ++i) {
    QString argument = QString::fromUtf8(argv[i]);
    out << argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
  }
  g_strfreev(argv);
  return out;
}

}  // namespace pellumar::platform::DesktopEntryExec
