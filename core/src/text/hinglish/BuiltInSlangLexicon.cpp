/*
 * Holds fixed word lists for mixed Hindi and English speech and for software talk, and uses a
 * table of misheard phrases to repair text. The lists are built on first use and handed out by
 * reference, so callers share one unchanging copy. `normalizeColloquialPhrases` runs the whole
 * correction table over a text, while `contextPrompt` picks one of two fixed sentences by the
 * profile's language and output mode.
 */
#include "pellumar/core/text/hinglish/BuiltInSlangLexicon.h"

#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar::BuiltInSlangLexicon {

// Several words appear in more than one spelling, such as "acha", "achha" and "accha", each as an
// entry of its own. "log" also stands among the technical terms, so a word found here may belong
// to both lists.
const QStringList& hinglishWords() {
  static const QStringList words{
      "acha",    "achha",    "accha",   "agar",     "alvida",  "apna",     "apne",     "arrey",    "aur",
      "baat",    "batao",    "bhai",    "bhaiya",   "bilkul",  "bohot",    "bahut",    "bura",     "chalo",
      "chahiye", "chhod",    "crore",   "dekh",     "dekho",   "dhanyavaad", "dil",    "dost",     "dosti",
      "dukaan",  "ekdam",    "fayda",   "fikr",     "gaadi",   "ghar",     "haan",     "hoga",     "hogi",
      "hote",    "hua",      "huye",    "itna",     "jab",     "jaldi",    "janta",    "jawaab",   "jugaad",
      "kaam",    "kab",      "kahan",   "kaise",    "kal",     "karenge",  "karna",    "karo",     "khabar",
      "khair",   "khana",    "khushi",  "kripya",   "kuch",    "kya",      "kyunki",   "lao",      "lekin",
      "log",     "madad",    "mahaul",  "makan",    "mana",    "mast",     "mat",      "matlab",   "mera",
      "meri",    "mere",     "milte",   "mujhse",   "mujhe",   "naam",     "nahi",     "nahin",    "namaste",
      "naya",    "nayi",     "nazar",   "pakka",    "parivaar", "pata",    "pehla",    "phir",     "pyaar",
      "raasta",  "raat",     "rakho",   "roko",     "saaf",    "saath",    "sab",      "sahi",     "samajh",
      "samay",   "sawaal",   "shanti",  "shukriya", "socho",   "suno",     "tab",      "tak",      "taraf",
      "tashreef", "taiyari", "teekha",  "tension",  "theek",   "thoda",    "tum",      "tumhara",  "umeed",
      "umar",    "upar",     "waqt",    "wajah",    "wala",    "wali",     "wapas",    "yaar",     "yahan",
      "yehi",    "zaroor",   "zaroorat", "zindagi", "ziyada"};
  return words;
}

// Entries carry their usual capitals, as in "GitHub", "macOS" and "k8s", so a lookup that minds
// case has to use the same form. Some plurals are separate entries, and "CI/CD" or "unit-test"
// can't be found by code that first splits words at slashes or hyphens.
const QStringList& techAndSlangTerms() {
  static const QStringList terms{
      "API",       "APIs",      "app",        "apps",      "async",    "await",     "auth",      "backend",
      "bench",     "benchmark", "branch",     "bug",       "build",    "CI/CD",     "CLI",       "cloud",
      "codebase",  "commit",    "config",     "cron",      "CSS",      "data",      "daemon",    "database",
      "deadlock",  "debug",     "deploy",     "diff",      "docker",   "docs",      "DOM",       "endpoint",
      "engine",    "enum",      "env",        "ETA",       "eval",     "fix",       "frontend",  "FYI",
      "git",       "GitHub",    "GPU",        "harness",   "HTML",     "HTTP",      "HTTPS",     "IDE",
      "iOS",       "IPC",       "JSON",       "k8s",       "Kubernetes", "latency", "layout",    "LGTM",
      "LLM",       "LLMs",      "lock",       "log",       "macOS",    "markup",    "merge",     "metadata",
      "mock",      "model",     "module",     "mutex",     "native",   "neural",    "npm",       "NPU",
      "OAuth",     "ONNX",      "open-source", "ops",      "parse",    "patch",     "payload",   "pipeline",
      "PR",        "PRs",       "prod",       "production", "profiler", "proxy",    "push",      "QA",
      "query",     "queue",     "refactor",   "regex",     "release",  "repo",      "repository", "request",
      "REST",      "retry",     "roadmap",    "ROI",       "runtime",  "Rust",      "SaaS",      "sandbox",
      "schema",    "script",    "SDK",        "semver",    "server",   "sharding",  "socket",    "sprint",
      "SQL",       "SQLite",    "SSH",        "stack",     "staging",  "standup",   "state",     "struct",
      "Swift",     "SwiftUI",   "sync",       "syntax",    "task",     "telemetry", "terminal",  "test",
      "token",     "throughput", "timeout",   "tmux",      "trace",    "UI",        "UI/UX",     "unit-test",
      "update",    "upstream",  "URI",        "URL",       "UX",       "VAD",       "vault",     "version",
      "Vite",      "VSCode",    "WAL",        "webhook",   "webview",  "Whisper",   "WIP",       "workflow",
      "Xcode",     "YAML",      "zsh"};
  return terms;
}

// Each pair gives the misheard phrase and then its replacement. One term may have several
// mishearings, such as "cube nettes" and "cube net is" for "Kubernetes", each with its own pair.
// The order counts, because `normalizeColloquialPhrases` applies the pairs from first to last and
// a later one sees what the earlier ones wrote.
const QList<AcousticCorrection>& defaultAcousticCorrections() {
  static const QList<AcousticCorrection> corrections{
      {"theek hey", "theek hai"},     {"theek hy", "theek hai"},          {"mat lab", "matlab"},
      {"acha hey", "acha hai"},       {"bhai ya", "bhaiya"},              {"pak ka", "pakka"},
      {"tension mut lo", "tension mat lo"}, {"tension matlo", "tension mat lo"}, {"samaj gaya", "samajh gaya"},
      {"samjh gaya", "samajh gaya"},  {"kya bat hai", "kya baat hai"},    {"kya bath hai", "kya baat hai"},
      {"ek dum", "ekdam"},            {"pata nahee", "pata nahi"},        {"shukri ya", "shukriya"},
      {"ju gaad", "jugaad"},          {"pull request", "PR"},             {"light gtm", "LGTM"},
      {"cube nettes", "Kubernetes"},  {"cube net is", "Kubernetes"},      {"k eight s", "k8s"},
      {"k eights", "k8s"}};
  return corrections;
}

QString contextPrompt(const LanguageProfile& profile) {
  // Both conditions must hold. Hindi in another output mode, or a code other than exactly "hi",
  // gets the technical sentence. The words in the two sentences are written out here, so changes
  // to the lists above don't reach them.
  if (profile.inputLanguageCode == QLatin1String("hi") && profile.outputMode == TranscriptionOutputMode::latinScript) {
    return QStringLiteral(
        "Hinglish dictation: theek hai, matlab, acha, bhai, kaam, jugaad, pakka, sahi, yaar, tension mat lo, PR, "
        "repo, deploy, bug, k8s, LLM, UI/UX, config, prod.");
  }
  return QStringLiteral(
      "Technical dictation: PR, repo, deploy, bug, k8s, LLM, API, macOS, async, await, SwiftUI, backend, frontend, "
      "commit, merge.");
}

// «Theek hey, send the pull request» becomes "theek hai, send the PR". The replacement is put in
// as the table spells it, so a capital at the start of the matched phrase is lost. Text without a
// listed phrase comes back unchanged.
QString normalizeColloquialPhrases(const QString& text) {
  QString result = text;
  for (const AcousticCorrection& correction : defaultAcousticCorrections()) {
    // The phrase is escaped so that it matches literally, and the word boundaries keep it from
    // matching inside longer words: "mat lab" is not found in "format lab", nor "pull request" in
    // "pull requests". This works only for phrases that begin and end with a word character.
    const CompiledRegex regex =
        RegexCache::expression("\\b" + Regex::escapedPattern(correction.misheard) + "\\b", UREGEX_CASE_INSENSITIVE);
    // The replacement is a template, in which a dollar sign refers to a capture, as in the "$1 "
    // that `spokenForms` passes. A new entry with a dollar sign in its replacement would not be
    // inserted literally.
    result = Regex::replacingMatches(regex, result, correction.replacement);
  }
  return result;
}

}  // namespace pellumar::BuiltInSlangLexicon
