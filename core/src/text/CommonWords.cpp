#include "pellumar/core/text/CommonWords.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <QThreadPool>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Graphemes.h"
#include "pellumar/core/base/Log.h"

#include "pellumar/core/text/hinglish/BuiltInSlangLexicon.h"

PELLUMAR_LOG_CATEGORY(commonWordsLog, "CommonWords")

namespace pellumar::CommonWords {

namespace {

// Everyday words of today that older word lists lack.
const QStringList& modernWords() {
  static const QStringList words{
      "email", "emails", "app", "apps", "website", "websites", "online", "offline", "laptop", "laptops",
      "smartphone", "internet", "wifi", "blog", "podcast", "username", "login", "logout", "signup", "password",
      "download", "downloads", "upload", "uploads", "update", "updates", "inbox", "screenshot", "screenshots",
      "chatbot", "hashtag", "selfie", "emoji", "emojis", "dashboard", "workflow", "workflows", "feedback",
      "startup", "startups", "livestream", "timeline", "backend", "frontend", "database", "databases", "webinar",
      "cryptocurrency", "bitcoin", "google", "googled", "texted", "texting", "tweet", "tweets", "blogger", "gonna",
      "wanna", "okay", "alright", "anyway", "anyways", "maybe", "thanks", "hey", "hi", "hello", "bye", "yes", "no",
      "yeah", "cool", "awesome", "stuff", "things", "guys", "folks", "kinda", "sorta", "doc", "docs", "info",
      "admin", "bug", "bugs", "fix", "fixes", "refactor", "codebase", "repo", "repos", "config", "configs",
      "meeting", "meetings", "schedule", "invoice", "invoices", "deadline", "transcribe", "transcribed",
      "transcript", "transcripts", "dictate", "dictated", "dictation", "dictations", "microphone", "shortcut",
      "shortcuts", "keyboard", "clipboard", "notification", "notifications"};
  return words;
}

// Everyday romanised Hindi, so that a Hinglish dictation does not look full of rare words.
const QStringList& hinglishWords() {
  static const QStringList words{
      "hai", "hain", "tha", "thi", "the", "ho", "hoon", "hum", "main", "mai", "ye", "yeh", "wo", "woh", "vo",
      "kar", "karke", "kiya", "kiye", "kari", "nhi", "nahi", "bhi", "toh", "ki", "ka", "ke", "ko", "se", "pe",
      "par", "bas", "sirf", "abhi", "aaj", "kyu", "kyun", "kaun", "koi", "kuchh", "haa", "ji", "na", "ek", "chal",
      "chalta", "chalte", "dekhte", "bolo", "bol", "bata", "samjha", "samjhe", "lagta", "lag", "raha", "rahi",
      "rahe", "gaya", "gayi", "gaye", "jaana", "jaa", "aa", "aaya", "aayi", "liya", "diya", "de", "le", "dena",
      "lena", "wale", "pehle", "baad", "sath", "liye", "magar", "fir", "jaise", "waise", "aise", "kaisa",
      "kaisi", "kitna", "kitne", "zyada", "kam", "thik", "thek", "theek", "matlab", "yaar", "bhai", "accha",
      "achha", "acha", "haan", "kya", "karna", "karo", "karte", "karta", "karti", "hota", "hoti", "hote",
      "sakta", "sakte", "sakti", "chahiye", "wala", "wali", "mera", "meri", "mere", "tera", "teri", "tere",
      "apna", "apni", "apne", "unka", "unki", "iska", "iski", "uska", "uski", "humko", "mujhe", "tujhe", "usko"};
  return words;
}

// A line counts when its first character is a lower-case letter: names and cities start with a
// capital, and digits and symbols are no words. A character of several scalars (a letter with a
// combining accent) counts when it has case and is its own lower-case form.
bool startsLowerCase(const QString& line) {
  const char32_t first = line.at(0).isHighSurrogate() && line.size() > 1
                             ? QChar::surrogateToUcs4(line.at(0), line.at(1))
                             : static_cast<char32_t>(line.at(0).unicode());
  const qsizetype scalarLength = QChar::requiresSurrogates(first) ? 2 : 1;
  // Most lines are plain words: only where a combining scalar may follow does the first
  // character need to be found.
  if (line.size() == scalarLength || line.at(scalarLength).unicode() < 0x300) return QChar::isLower(first);
  const QString character = graphemes::leading(line, 1);
  if (character.size() == scalarLength) return QChar::isLower(first);
  return character.toLower() == character && character.toUpper() != character;
}

}  // namespace

QSet<QString> build(const std::optional<QString>& wordList) {
  QSet<QString> words(modernWords().begin(), modernWords().end());
  for (const QString& word : hinglishWords()) words.insert(word);
  for (const QString& word : BuiltInSlangLexicon::hinglishWords()) words.insert(word.toLower());
  if (!wordList) return words;
  for (const QString& line : wordList->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (startsLowerCase(line)) words.insert(line);
  }
  return words;
}

std::optional<QString> readWordList(const QString& path) {
  // Opened without blocking, so that a pipe in the list's place is refused by its type below
  // instead of holding the reader in its open; the flag changes nothing for a regular file.
  const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) {
    const int error = errno;
    qCWarning(commonWordsLog, "No word list at %s (%s): only the built-in common words count", qUtf8Printable(path),
              std::strerror(error));
    return std::nullopt;
  }
  QFile file;
  struct stat status {};
  if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    qCWarning(commonWordsLog, "No word list at %s (%s): only the built-in common words count", qUtf8Printable(path),
              qUtf8Printable(file.errorString()));
    return std::nullopt;
  }
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    qCWarning(commonWordsLog, "The word list at %s is not a regular file: only the built-in common words count",
              qUtf8Printable(path));
    return std::nullopt;
  }
  // Refused before a byte is read when it says it is too large, and read no further than the limit
  // when it grows meanwhile.
  const QByteArray bytes = status.st_size > wordListByteLimit ? QByteArray() : file.read(wordListByteLimit + 1);
  if (status.st_size > wordListByteLimit || bytes.size() > wordListByteLimit) {
    qCWarning(commonWordsLog, "The word list at %s is larger than %lld bytes: only the built-in common words count",
              qUtf8Printable(path), static_cast<long long>(wordListByteLimit));
    return std::nullopt;
  }
  auto decode = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decode(bytes);
  if (decode.hasError()) {
    qCWarning(commonWordsLog, "The word list at %s is not UTF-8: only the built-in common words count",
           qUtf8Printable(path));
    return std::nullopt;
  }
  return text;
}

namespace {

struct EnglishWords {
  QSet<QString> words;
  bool fromSystemList = false;
};

const EnglishWords& englishWords() {
  static const EnglishWords set = [] {
    const std::optional<QString> list = readWordList(systemWordListPath);
    return EnglishWords{build(list), list.has_value()};
  }();
  return set;
}

}  // namespace

const QSet<QString>& english() { return englishWords().words; }

bool hasSystemWordList() { return englishWords().fromSystemList; }

void prepare() {
  static std::once_flag started;
  std::call_once(started, [] { QThreadPool::globalInstance()->start([] { english(); }); });
}

}  // namespace pellumar::CommonWords
