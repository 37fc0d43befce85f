/*
 * Turns a transcribed piece into formatted text. The piece is split into paragraphs, from its
 * corrected text if it has one and otherwise from its segments and silences; each paragraph goes
 * through the instant refinement and then the formatting pass, and the results are joined. The
 * language model and the tagger are held only for English with a deadline, so for other languages
 * the requests carry neither.
 */
#include "pellumar/core/filetranscript/FileTranscriptFormatter.h"

#include "pellumar/core/filetranscript/FileTranscriptText.h"
#include "pellumar/core/text/SpokenStructure.h"
#include "pellumar/core/text/formatting/VerbatimEscape.h"
#include "pellumar/core/text/refine/InstantRefineEngine.h"

namespace pellumar {
namespace {

const QString paragraphBreak = QStringLiteral("\n\n");

// A case-sensitive prefix test, so that both "en" and "en-GB" match.
bool isEnglish(const QString& languageCode) { return languageCode.startsWith(QLatin1String("en")); }

QStringList nonEmptyParts(const QString& text) {
  QStringList parts;
  for (const QString& part : text.split(paragraphBreak)) {
    const QString trimmed = part.trimmed();
    if (!trimmed.isEmpty()) parts.push_back(trimmed);
  }
  return parts;
}

}  // namespace

// Members are initialised in the order of their declaration. languageCode_ must come before model_
// and tagger_, which read it, and deadline_ after them, because once the parameter is moved from
// it would test as null and both would be dropped.
FileTranscriptFormatter::FileTranscriptFormatter(TranscriptFormattingMode mode, QString languageCode,
                                                 std::shared_ptr<const LocalLanguageModel> model,
                                                 std::shared_ptr<const FormattingTagger> tagger, bool writesPlainWords,
                                                 std::shared_ptr<AsyncDeadline> deadline)
    : mode_(mode),
      languageCode_(std::move(languageCode)),
      model_(isEnglish(languageCode_) && deadline ? std::move(model) : nullptr),
      tagger_(isEnglish(languageCode_) && deadline ? std::move(tagger) : nullptr),
      writesPlainWords_(writesPlainWords),
      deadline_(std::move(deadline)) {}

QStringList FileTranscriptFormatter::paragraphs(const FileTranscriptPiece& piece) {
  // With fewer than two segments there is no gap between segments to break at, so only the breaks
  // already in the text count.
  if (piece.segments.size() < 2) return nonEmptyParts(piece.text);
  std::vector<TranscriptSegment> segments;
  for (const auto& segment : piece.segments) segments.emplace_back(segment.text, segment.startSeconds, segment.endSeconds);
  std::vector<SpokenStructure::Silence> silences;
  for (const auto& silence : piece.silences) silences.emplace_back(silence.startSeconds, silence.endSeconds);
  return nonEmptyParts(SpokenStructure::text(segments, silences));
}

FormattingPass::Request FileTranscriptFormatter::request(const QString& paragraph) const {
  FormattingPass::Request request;
  request.transcript = paragraph;
  request.mode = mode_;
  request.languageCode = languageCode_;
  request.destination = DictationDestination::prose;
  request.model = model_;
  request.allowsParagraphs = true;
  request.tone = TranscriptTone::neutral;
  request.toneContext = ToneContext::other;
  request.splitsLongText = true;
  // English is left to the model only while it can answer: a model whose file is missing or
  // failed its check leaves it to the clean-up rules, as in a dictation.
  const bool modelAnswers = model_ && model_->availability() == LocalIntelligenceAvailability::available;
  request.englishFormatter = isEnglish(languageCode_) && !modelAnswers ? FormattingPass::EnglishFormatter::cleanupRules
                                                                       : FormattingPass::EnglishFormatter::vornPolish;
  request.makesCountedLists = false;
  request.writesPlainWords = writesPlainWords_;
  request.tagger = tagger_;
  return request;
}

QString FileTranscriptFormatter::format(const QString& paragraph) const {
  // Off skips the refinement too, so the paragraph comes back exactly as it was passed in.
  if (mode_ == TranscriptFormattingMode::off) return paragraph;
  const InstantRefineResult refined = InstantRefineEngine::refine(paragraph, InstantRefineMode::clean, languageCode_);
  // A rejected refinement falls back to the paragraph as it came in, which still goes on to the
  // formatting pass.
  const QString text = refined.wasRejected ? paragraph : refined.text;
  // A paragraph that opens with «verbatim» keeps its words as they were said.
  if (VerbatimEscape::stripped(text)) return text;
  // Each paragraph gets its own pass, but all of them share the one deadline object.
  return FormattingPass(nullptr, deadline_).run(request(text)).text;
}

QString FileTranscriptFormatter::format(const FileTranscriptPiece& piece, std::stop_token stop) const {
  // A correction wins even when it is empty: it then gives no paragraphs, and the segments are not
  // used in its place.
  QStringList parts = piece.correctedText ? nonEmptyParts(*piece.correctedText) : paragraphs(piece);
  for (auto& part : parts) {
    // A stop is noticed between paragraphs only. Those not yet reached stay in the result
    // unformatted, so no text is lost.
    if (stop.stop_requested()) break;
    part = format(part);
  }
  return FileTranscriptText::joined(parts);
}

}  // namespace pellumar
