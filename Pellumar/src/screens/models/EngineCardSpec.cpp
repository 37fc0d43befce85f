/*
 * Holds the fixed catalogue of models the page can offer, as one list built on first use and
 * shared by reference afterwards. Each entry goes through one helper, which translates the texts
 * the user reads, leaves the id untouched and spreads a small set of flags over the spec's fields.
 * The order of the list carries meaning: the formatting models fill its first positions and the
 * speech engines follow, with no field on a card to tell the two groups apart.
 */
#include "screens/models/EngineCardSpec.h"

#include <QCoreApplication>

namespace pellumar::app {

namespace {

// Looks the text up at run time under the fixed context "EngineCardSpec"; translations have to be
// filed under that same context to be found. Qt returns the source text itself when there is no
// translation, so a card is never left blank for want of one. The source is read as UTF-8, which
// lets the summaries carry characters such as a curly apostrophe.
QString text(const char* source) { return QCoreApplication::translate("EngineCardSpec", source); }

// The flags a card may set, all off by default, so an ordinary downloadable model passes none. The
// braces below fill them by position, in the order realtime, builtIn, legacy; reordering the
// members would silently change what those cards mean, since all three are bool.
struct Flags {
  bool realtime = false;
  bool builtIn = false;
  bool legacy = false;
};

// The texts are plain C strings so that translation happens here, in one place. Only badge may be
// null, meaning the card has none; the other strings are used without a check.
EngineCardSpec card(const char* id, const char* title, ModelBrand glyph, const char* badge, const char* languages,
                    const char* summary, Flags flags = {}) {
  // Filled by position, so this order must follow the member order of EngineCardSpec. The summary
  // comes before the glyph here although it is the helper's last text argument, and the bare false
  // is comingSoon, which no card in the list sets. The id is kept out of translation because it
  // identifies the card; it is read as Latin-1, so ids should stay plain ASCII.
  return EngineCardSpec{QString::fromLatin1(id),
                        text(title),
                        text(summary),
                        glyph,
                        badge ? std::optional<QString>(text(badge)) : std::nullopt,
                        text(languages),
                        flags.realtime,
                        flags.builtIn,
                        false,
                        flags.legacy};
}

// Named so that an absent badge reads clearly in the list. It has to be a null pointer: an empty
// string would pass the test in card() and give the card a badge with empty text.
constexpr const char* noBadge = nullptr;
// Presets for cards that set a single flag. A card that needs two spells its braces out, as the
// system speech recogniser does with {true, true, false}: realtime and built in, not legacy.
constexpr Flags builtInCard{false, true, false};
constexpr Flags legacyCard{false, false, true};
constexpr Flags realtimeCard{true, false, false};


}  // namespace

const std::vector<EngineCardSpec>& EngineCardSpec::picker() {
  // A function-local static is built once, on the first call, even if several threads arrive
  // together. The translated texts are fixed at that point: a translator installed later does not
  // change them, so the first call should come after the interface language is set. The vector is
  // const and lives until the program ends, so references to its cards stay valid meanwhile.
  static const std::vector<EngineCardSpec> cards = [] {
    using B = ModelBrand;
    // The first eight entries are the formatting models, matching formattingCardCount. Adding or
    // removing one means changing that constant as well, or the split would put a card in the
    // wrong group; a new speech engine can go anywhere after them. The "Legacy" badge is only text
    // to read, while the legacy flag is what marks a card as retired, so a retired model needs
    // both.
    std::vector<EngineCardSpec> list{
        card("apple-intelligence", "Apple Intelligence", B::system, noBadge, "System languages",
             "Apple's on-device Foundation Models. They are part of macOS, so they are not available on this "
             "computer.",
             builtInCard),
        card("vorn-polish-v22-lite", "Velloc Yarrik 1.0", B::yarrik, "Legacy", "English",
             "A retired model, available from the command line. Keeps about 1.4 GB in memory while it works."
             " Choose another model here to stop using it; only `pellumar formatting` can choose it again.", legacyCard),
        card("velloc-ondrel-1.0", "Velloc Ondrel", B::ondrel, "New", "English",
             "A formatting tagger: it marks each word's punctuation and capitals, drops fillers and repeats, and never "
             "writes a word you did not say. Formats in milliseconds and keeps about 360 MB in memory. Runs on this "
             "computer."),
        card("velloc-cavrel-1.0", "Velloc Cavrel", B::cavrel, "New", "English",
             "Ondrel's sibling on Gemma 3 270M: the same tagger, more careful on long dictations, with fewer words "
             "removed. Keeps about 660 MB in memory. Runs on this computer."),
        card("vorn-polish-v32-4bit", "Velloc Morrin 1.0", B::morrin, "Legacy", "English",
             "A retired model, set up from the command line. Keeps about 2.7 GB in memory while it works."
             " Choose another model here to stop using it; only `pellumar formatting` can choose it again.", legacyCard),
        card("vorn-polish-v22-4bit", "Velloc Yarrik 0.9", B::yarrik, "Legacy", "English",
             "A retired model, set up from the command line. Keeps about 1.9 GB in memory while it works."
             " Choose another model here to stop using it; only `pellumar formatting` can choose it again.", legacyCard),
        card("qwen3-1.7b-4bit", "Qwen3 1.7B", B::qwen, "Local", "English",
             "Fresh Qwen weights, without a VornPolish adapter. Identifies ambiguous list items while preserving your "
             "words. Email addresses and clear lists use fast rules. Runs offline after download."),
        card("qwen3.5-2b-4bit", "Qwen 3.5 2B", B::qwen, "Legacy", "Multilingual",
             "On-device Smart formatting. In testing it punctuates Spanish, French, German, "
             "Arabic, Japanese and Chinese well; not for Hinglish. Runs offline.",
             legacyCard),
        card("apple-speech", "Apple Speech Analyzer", B::system, noBadge, "System languages",
             "Apple's on-device speech recognition. It is part of macOS 26 and later, so it is not available on this "
             "computer.",
             {true, true, false}),
        card("parakeet-ultra", "Parakeet Ultra", B::nvidia, "New", "25 languages",
             "Parakeet V3 trained further: the same 25 languages and speed, with fewer mistakes. Your words appear "
             "while you speak."),
        card("voxtral-mini-4b-realtime", "Voxtral Realtime", B::mistral, "New", "13 languages",
             "Mistral's live 4B model: your words appear while you speak, punctuation included, in 13 languages.",
             realtimeCard),
        card("omnilingual-asr-1b", "Omnilingual ASR", B::meta, "New", "1,600+ languages",
             "Meta's model hears more than 1,600 languages, such as Tamil, Bengali, Urdu and Swahili. It writes plain "
             "words; Pellumar adds the punctuation."),
        card("parakeet-unified-en", "NVIDIA Parakeet Unified", B::nvidia, "New", "English only",
             "English only, and live: your words appear while you speak. NVIDIA's newest English model, and the "
             "fastest voice model here.",
             realtimeCard),
        card("parakeet-unified-en-coreml", "Parakeet Unified", B::nvidia, "New", "English only",
             "Your words appear after you stop speaking."),
        card("tavrino-nimbra-multilingual-coreml", "Tavrino Nimbra", B::nimbra, "New", "25 languages",
             "Pellumar\u2019s multilingual speech model, for 25 European languages."),
        card("tavrino-nimbra-multilingual-gguf", "Tavrino Nimbra \u00b7 GGUF", B::nimbra, "New", "25 languages",
             "Pellumar\u2019s multilingual speech model in 8-bit GGUF."),
        card("tavrino-quenby-en-coreml", "Tavrino Quenby", B::tavrino, "New", "English only",
             "Parakeet V3 trained further on accented English and meeting speech, at less than half V3\u2019s "
             "download size."),
        card("qwen3-asr-0.6b", "Qwen3-ASR 0.6B", B::qwen, noBadge, "30 languages",
             "Recognises the language you speak by itself, across 30 languages."),
        card("nemotron-speech-multilingual", "NVIDIA Nemotron 3.5 Multilingual 0.6B", B::nvidia, "Streaming",
             "8 languages", "A streaming model: your words appear while you speak, in 8 languages.", realtimeCard),
        card("parakeet-tdt-v3", "NVIDIA Parakeet TDT 0.6B V3", B::nvidia, noBadge, "25 languages",
             "Ultra-fast NVIDIA FastConformer model for conversational speech and voice commands."),
        card("parakeet-tdt-v3-coreml", "Parakeet V3", B::nvidia, "New", "25 languages",
             "The same Parakeet V3 model for conversational speech and voice commands."),
        card("parakeet-tdt-v2", "NVIDIA Parakeet TDT 0.6B V2", B::nvidia, noBadge, "English only",
             "Ultra-fast English-only transcription on NVIDIA FastConformer V2."),
        card("cohere-transcribe", "Cohere Transcribe", B::cohere, noBadge, "14 languages",
             "Made above all for European languages: English, French, German, Spanish, Italian, Portuguese, Dutch, "
             "Polish and Greek. It also hears Arabic, Japanese, Chinese, Vietnamese and Korean."),
        card("whisper-large-v3-turbo", "Whisper Large v3 Turbo", B::whisper, noBadge, "99 languages",
             "Higher accuracy for longer offline dictations and complex speech."),
        card("whisper-small-q8", "Whisper Small", B::whisper, noBadge, "99 languages",
             "Balanced on-device dictation model for everyday use."),
    };
    return list;
  }();
  return cards;
}

}  // namespace pellumar::app
