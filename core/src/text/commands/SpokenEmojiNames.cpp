/*
 * Holds fixed tables that pair an emoji with the phrases that name it, one for English and six for
 * other languages. The tables are plain UTF-8 literals; build turns each into a Qt list, and
 * english and localized hand out references to those lists. Conversion happens once, on first use,
 * and the lists then stay in memory and are shared by all callers. Nothing here matches speech or
 * merges languages: a caller wanting English and localised names has to ask for both.
 */
#include "text/commands/SpokenEmojiNames.h"

#include <initializer_list>

namespace pellumar::SpokenEmojiNames {

namespace {

// Literal form of one table row. It exists so the tables can be written as nested braces without
// creating Qt strings before they are needed.
struct EmojiEntry {
  // Has to be UTF-8, because build decodes it with fromUtf8. The literals below therefore depend
  // on the compiler using UTF-8 for both source and execution character sets.
  const char* emoji;
  // Does not own its strings. The array behind the list lives as long as the entry that was
  // initialised with it, which suits the namespace-scope tables below. An entry created inside a
  // function and copied out would be left with a dangling list.
  std::initializer_list<const char*> names;
};

// Emoji written with a variation selector (❤️, ☀️ …) keep it: the replacement and the keys of the
// localised names must be the same text.
const EmojiEntry kEnglish[] = {
    {"🤔", {"thinking emoji"}},
    {"🙌", {"raised hands emoji"}},
    {"💪", {"flex emoji", "muscle emoji"}},
    {"👍", {"thumbs up", "thumbs up emoji"}},
    {"❤️", {"heart emoji"}},
    {"🔥", {"fire emoji"}},
    {"🚀", {"rocket emoji"}},
    {"🎉", {"party emoji"}},
    {"✅", {"check emoji", "checkmark emoji", "check mark emoji"}},
    {"👀", {"eyes emoji"}},
    {"😂", {"laughing emoji", "cry laughing emoji", "crying laughing emoji", "laughing crying emoji", "tears of joy emoji"}},
    {"😊", {"smile emoji"}},
    {"😉", {"wink emoji"}},
    {"😢", {"crying emoji"}},
    {"👋", {"wave emoji"}},
    {"👌", {"ok emoji", "okay emoji"}},
    {"🙏", {"pray emoji", "hands together emoji"}},
    {"👏", {"clap emoji"}},
    {"⭐", {"star emoji"}},
    {"⚡", {"zap emoji", "lightning emoji"}},
    {"☀️", {"sun emoji"}},
    {"🌙", {"moon emoji"}},
    {"☕", {"coffee emoji", "chai emoji"}},
    {"🍕", {"pizza emoji"}},
    {"🍔", {"burger emoji"}},
    {"🎂", {"cake emoji", "birthday emoji", "birthday cake emoji"}},
    {"🍺", {"beer emoji"}},
    {"🐶", {"dog emoji"}},
    {"🐱", {"cat emoji"}},
    {"💡", {"bulb emoji", "light bulb emoji"}},
    {"💰", {"money emoji", "money bag emoji"}},
    {"⚠️", {"warning emoji"}},
    {"💯", {"hundred emoji"}},
    {"👻", {"ghost emoji"}},
    {"👑", {"crown emoji"}},
    {"🎁", {"gift emoji"}},
    {"🌸", {"flower emoji"}},
    {"🌈", {"rainbow emoji"}},
    {"💻", {"computer emoji", "laptop emoji"}},
    {"📱", {"phone emoji"}},
    {"💩", {"poop emoji"}},
    {"😭", {"sobbing emoji", "loudly crying emoji", "bawling emoji"}},
    {"🥲", {"smiling with tear emoji", "happy tears emoji"}},
    {"😍", {"heart eyes emoji"}},
    {"😘", {"kiss emoji", "blowing kiss emoji"}},
    {"🥳", {"partying face emoji", "party face emoji", "celebration emoji"}},
    {"😎", {"sunglasses emoji", "cool emoji"}},
    {"😅", {"sweat smile emoji", "nervous laugh emoji"}},
    {"😇", {"angel emoji", "halo emoji"}},
    {"🙄", {"eye roll emoji", "rolling eyes emoji"}},
    {"😴", {"sleeping emoji", "sleepy emoji"}},
    {"🤯", {"mind blown emoji", "exploding head emoji"}},
    {"😬", {"grimacing emoji", "grimace emoji"}},
    {"🤗", {"hug emoji", "hugging emoji"}},
    {"😡", {"angry emoji", "pouting emoji"}},
    {"🤦", {"facepalm emoji", "face palm emoji"}},
    {"🤷", {"shrug emoji"}},
    {"😀", {"grinning emoji", "grin emoji", "big smile emoji"}},
    {"🙂", {"slight smile emoji", "slightly smiling emoji"}},
    {"🤣", {"rolling on the floor laughing emoji", "rofl emoji"}},
    {"😋", {"yum emoji", "yummy emoji"}},
    {"😜", {"tongue out emoji", "winking tongue emoji"}},
    {"🤩", {"star struck emoji", "star eyes emoji"}},
    {"😔", {"sad emoji", "pensive emoji"}},
    {"😱", {"screaming emoji", "shocked emoji"}},
    {"😳", {"flushed emoji", "embarrassed emoji"}},
    {"🥺", {"pleading emoji", "puppy eyes emoji"}},
    {"😐", {"neutral face emoji", "straight face emoji"}},
    {"🤐", {"zipper mouth emoji", "lips sealed emoji"}},
    {"🤒", {"sick emoji"}},
    {"🥶", {"cold face emoji", "freezing emoji"}},
    {"🥵", {"hot face emoji"}},
    {"🤓", {"nerd emoji"}},
    {"💀", {"skull emoji", "dead emoji"}},
    {"🤡", {"clown emoji"}},
    {"🤖", {"robot emoji"}},
    {"🤝", {"handshake emoji"}},
    {"✌️", {"peace emoji", "peace sign emoji", "victory emoji"}},
    {"🤞", {"fingers crossed emoji"}},
    {"👊", {"fist bump emoji", "fist emoji"}},
    {"🫡", {"salute emoji"}},
    {"👆", {"point up emoji", "pointing up emoji"}},
    {"👇", {"point down emoji", "pointing down emoji"}},
    {"👉", {"point right emoji", "pointing right emoji"}},
    {"👈", {"point left emoji", "pointing left emoji"}},
    {"👎", {"thumbs down emoji"}},
    {"🤙", {"call me emoji", "shaka emoji"}},
    {"✍️", {"writing emoji"}},
    {"💅", {"nail polish emoji"}},
    {"💙", {"blue heart emoji"}},
    {"💚", {"green heart emoji"}},
    {"💛", {"yellow heart emoji"}},
    {"🧡", {"orange heart emoji"}},
    {"💜", {"purple heart emoji"}},
    {"🖤", {"black heart emoji"}},
    {"🤍", {"white heart emoji"}},
    {"💔", {"broken heart emoji", "heartbreak emoji"}},
    {"💕", {"two hearts emoji"}},
    {"💖", {"sparkling heart emoji"}},
    {"✨", {"sparkles emoji", "sparkle emoji"}},
    {"💥", {"boom emoji", "explosion emoji"}},
    {"🎯", {"target emoji", "bullseye emoji"}},
    {"📈", {"chart up emoji", "graph up emoji", "trending up emoji"}},
    {"📉", {"chart down emoji", "graph down emoji", "trending down emoji"}},
    {"❌", {"cross mark emoji", "red cross emoji", "wrong emoji"}},
    {"❓", {"question mark emoji"}},
    {"❗", {"exclamation mark emoji", "exclamation emoji"}},
    {"💬", {"speech bubble emoji", "chat emoji"}},
    {"🔗", {"link emoji"}},
    {"💤", {"zzz emoji", "sleep emoji"}},
    {"🎊", {"confetti emoji"}},
    {"🏆", {"trophy emoji"}},
    {"🥇", {"gold medal emoji", "first place emoji"}},
    {"📅", {"calendar emoji"}},
    {"📌", {"pin emoji", "pushpin emoji"}},
    {"📝", {"memo emoji", "note emoji", "notes emoji"}},
    {"📎", {"paperclip emoji", "paper clip emoji"}},
    {"⏰", {"alarm emoji", "alarm clock emoji"}},
    {"🔔", {"bell emoji"}},
    {"🔒", {"lock emoji"}},
    {"🔑", {"key emoji"}},
    {"📧", {"email emoji", "e-mail emoji"}},
    {"📞", {"telephone emoji"}},
    {"📷", {"camera emoji"}},
    {"🎵", {"music emoji", "music note emoji"}},
    {"🎮", {"video game emoji", "game emoji"}},
    {"⚽", {"football emoji", "soccer emoji"}},
    {"🏏", {"cricket emoji"}},
    {"🍰", {"cake slice emoji"}},
    {"🍩", {"donut emoji", "doughnut emoji"}},
    {"🍿", {"popcorn emoji"}},
    {"🥂", {"cheers emoji", "clinking glasses emoji", "champagne emoji"}},
    {"🍻", {"beers emoji", "clinking beers emoji"}},
    {"🍫", {"chocolate emoji"}},
    {"🥭", {"mango emoji"}},
    {"🍎", {"apple emoji"}},
    {"🍷", {"wine emoji"}},
    {"🍵", {"tea emoji", "green tea emoji"}},
    {"✈️", {"airplane emoji", "plane emoji", "flight emoji"}},
    {"🚗", {"car emoji"}},
    {"🏠", {"house emoji", "home emoji"}},
    {"🌍", {"globe emoji", "earth emoji", "world emoji"}},
    {"🌧️", {"rain emoji", "rainy emoji"}},
    {"❄️", {"snowflake emoji", "snow emoji"}},
    {"🌊", {"ocean emoji", "sea emoji"}},
    {"🏖️", {"beach emoji"}},
    {"🌳", {"tree emoji"}},
    {"🦁", {"lion emoji"}},
    {"🐼", {"panda emoji"}},
    {"🦋", {"butterfly emoji"}},
    {"🐒", {"monkey emoji"}},
    {"🦄", {"unicorn emoji"}},
    {"🐍", {"snake emoji"}},
    {"🇮🇳", {"india flag emoji", "indian flag emoji", "flag of india emoji"}},
    {"🇺🇸", {"us flag emoji", "usa flag emoji", "american flag emoji"}},
    {"🇬🇧", {"uk flag emoji", "british flag emoji"}},
};
// Mixes Devanagari with Hindi in Latin letters, as a transcript may contain either. The first
// twelve rows offer both scripts, the later ones Latin only. Latin spelling varies, and nothing in
// this code evens it out, so variants are listed separately: "suraj emoji" and "sooraj emoji" both
// give the sun.
const EmojiEntry kHindi[] = {
    {"🤔", {"सोचने वाला इमोजी", "sochne wala emoji", "thinking wala emoji"}},
    {"🙌", {"हाथ ऊपर इमोजी", "haath upar emoji"}},
    {"💪", {"मसल इमोजी", "muscle wala emoji", "biceps emoji"}},
    {"👍", {"अंगूठा इमोजी", "angootha emoji", "thumbs up wala emoji"}},
    {"❤️", {"दिल इमोजी", "dil emoji", "dil wala emoji"}},
    {"🔥", {"आग इमोजी", "aag emoji", "aag wala emoji"}},
    {"🚀", {"रॉकेट इमोजी", "rocket wala emoji"}},
    {"🎉", {"पार्टी इमोजी", "party wala emoji"}},
    {"✅", {"टिक इमोजी", "tick emoji", "tick wala emoji"}},
    {"👀", {"आंखें इमोजी", "aankhen emoji", "aankh wala emoji"}},
    {"😂", {"हंसने वाला इमोजी", "hasne wala emoji", "hansne wala emoji"}},
    {"😊", {"मुस्कान इमोजी", "muskaan emoji", "smile wala emoji"}},
    {"😭", {"rone wala emoji", "rota hua emoji"}},
    {"😍", {"pyaar wala emoji", "heart eyes wala emoji"}},
    {"😘", {"kiss wala emoji", "chumma emoji"}},
    {"😎", {"chashma emoji", "chashme wala emoji"}},
    {"🙄", {"aankh ghumane wala emoji"}},
    {"😴", {"neend wala emoji", "sone wala emoji"}},
    {"😡", {"gussa emoji", "gusse wala emoji"}},
    {"🤦", {"facepalm wala emoji", "sar pakadne wala emoji"}},
    {"🤷", {"shrug wala emoji"}},
    {"🤝", {"haath milane wala emoji", "haath milana emoji"}},
    {"🙏", {"namaste emoji", "haath jodne wala emoji"}},
    {"👎", {"angootha neeche emoji"}},
    {"💔", {"toota dil emoji", "dil toota emoji"}},
    {"✨", {"chamak emoji", "chamak wala emoji"}},
    {"🎂", {"birthday wala emoji", "cake wala emoji"}},
    {"🏆", {"trophy wala emoji"}},
    {"☕", {"chai wala emoji"}},
    {"🥭", {"aam emoji", "aam wala emoji"}},
    {"🏏", {"cricket wala emoji"}},
    {"🇮🇳", {"tiranga emoji", "bharat ka jhanda emoji"}},
    {"🏠", {"ghar emoji", "ghar wala emoji"}},
    {"🌧️", {"baarish emoji", "baarish wala emoji"}},
    {"💯", {"sau wala emoji"}},
    {"🌙", {"chaand emoji"}},
    {"☀️", {"suraj emoji", "sooraj emoji"}},
};
// Covers the same twelve emoji, in the same order, as the French, German, Portuguese and Italian
// tables. Accented words such as "músculo" are stored only in their accented form, and build does
// not add a plain one.
const EmojiEntry kSpanish[] = {
    {"🤔", {"emoji pensando", "emoji de pensar"}},
    {"🙌", {"emoji manos arriba"}},
    {"💪", {"emoji músculo", "emoji de fuerza"}},
    {"👍", {"pulgar arriba", "emoji pulgar arriba"}},
    {"❤️", {"emoji corazón", "emoji de corazón"}},
    {"🔥", {"emoji fuego", "emoji de fuego"}},
    {"🚀", {"emoji cohete"}},
    {"🎉", {"emoji fiesta", "emoji de fiesta"}},
    {"✅", {"emoji check", "emoji de visto"}},
    {"👀", {"emoji ojos"}},
    {"😂", {"emoji riendo", "emoji de risa"}},
    {"😊", {"emoji sonrisa", "emoji sonriente"}},
};
// The heart is listed as both "cœur" and "coeur" because the ligature is a separate character that
// Unicode normalisation does not split into o and e. Dropping either spelling would lose that
// form.
const EmojiEntry kFrench[] = {
    {"🤔", {"emoji qui réfléchit", "emoji réflexion"}},
    {"🙌", {"emoji mains levées"}},
    {"💪", {"emoji muscle", "emoji biceps"}},
    {"👍", {"pouce levé", "emoji pouce levé"}},
    {"❤️", {"emoji cœur", "emoji coeur"}},
    {"🔥", {"emoji feu"}},
    {"🚀", {"emoji fusée"}},
    {"🎉", {"emoji fête"}},
    {"✅", {"emoji coche", "emoji validé"}},
    {"👀", {"emoji yeux"}},
    {"😂", {"emoji mort de rire", "emoji qui rit"}},
    {"😊", {"emoji sourire"}},
};
// Compounds appear with a hyphen and with a space where both are wanted, since build does not
// derive one from the other: "Herz-Emoji" and "Herz Emoji" are two names. These names also contain
// capitals, while the other tables are in lower case, and the capitals reach the caller unchanged.
const EmojiEntry kGerman[] = {
    {"🤔", {"Denk-Emoji", "Denk Emoji", "nachdenkendes Emoji"}},
    {"🙌", {"Hände hoch Emoji"}},
    {"💪", {"Muskel-Emoji", "Muskel Emoji", "Bizeps Emoji"}},
    {"👍", {"Daumen hoch", "Daumen hoch Emoji"}},
    {"❤️", {"Herz-Emoji", "Herz Emoji"}},
    {"🔥", {"Feuer-Emoji", "Feuer Emoji"}},
    {"🚀", {"Raketen-Emoji", "Raketen Emoji"}},
    {"🎉", {"Party-Emoji", "Party Emoji"}},
    {"✅", {"Haken-Emoji", "Häkchen Emoji"}},
    {"👀", {"Augen-Emoji", "Augen Emoji"}},
    {"😂", {"Lach-Emoji", "lachendes Emoji"}},
    {"😊", {"Lächeln Emoji", "lächelndes Emoji"}},
};
// Some phrases also occur in the Spanish or Italian table, for example "emoji pensando" and "emoji
// festa", with the same emoji there. The tables stay separate, so a repeat across languages does
// not produce a double entry in one list.
const EmojiEntry kPortuguese[] = {
    {"🤔", {"emoji pensando"}},
    {"🙌", {"emoji mãos para cima"}},
    {"💪", {"emoji músculo"}},
    {"👍", {"joinha", "emoji joinha", "polegar para cima"}},
    {"❤️", {"emoji coração"}},
    {"🔥", {"emoji fogo"}},
    {"🚀", {"emoji foguete"}},
    {"🎉", {"emoji festa"}},
    {"✅", {"emoji check", "emoji de certo"}},
    {"👀", {"emoji olhos"}},
    {"😂", {"emoji rindo", "emoji chorando de rir"}},
    {"😊", {"emoji sorriso", "emoji sorrindo"}},
};
// As in the other tables, the thumbs up has a name without the word emoji, here "pollice in su".
// Such a phrase can also turn up in ordinary speech, so take care when adding more of them.
const EmojiEntry kItalian[] = {
    {"🤔", {"emoji pensieroso", "emoji che pensa"}},
    {"🙌", {"emoji mani alzate"}},
    {"💪", {"emoji muscolo", "emoji bicipite"}},
    {"👍", {"pollice in su", "emoji pollice in su"}},
    {"❤️", {"emoji cuore"}},
    {"🔥", {"emoji fuoco"}},
    {"🚀", {"emoji razzo"}},
    {"🎉", {"emoji festa"}},
    {"✅", {"emoji spunta"}},
    {"👀", {"emoji occhi"}},
    {"😂", {"emoji che ride", "emoji risata"}},
    {"😊", {"emoji sorriso", "emoji sorridente"}},
};

// Converts one literal table to Qt strings, keeping the order of rows and names. Taking the array
// by reference lets the compiler deduce N, so a new row needs no count to be updated. Duplicates
// are not checked: a phrase written under two emoji ends up in both entries.
template <std::size_t N>
QList<SpokenEmoji> build(const EmojiEntry (&entries)[N]) {
  QList<SpokenEmoji> built;
  built.reserve(static_cast<qsizetype>(N));
  for (const EmojiEntry& entry : entries) {
    // Starts with an empty name list that the loop fills. The English row for 💪 becomes one entry
    // with the names "flex emoji" and "muscle emoji".
    SpokenEmoji emoji{QString::fromUtf8(entry.emoji), {}};
    for (const char* name : entry.names) emoji.names.append(QString::fromUtf8(name));
    built.append(emoji);
  }
  return built;
}

}  // namespace

// Names can overlap: "heart emoji" is the end of "blue heart emoji", and "thumbs up" is the start
// of "thumbs up emoji". The list follows table order, not phrase length, so its order says nothing
// about which of two overlapping names should win.
const QList<SpokenEmoji>& english() {
  // Built on the first call, and C++ guarantees that this happens once even when threads race to
  // it. The reference returned stays valid until static objects are destroyed at exit.
  static const QList<SpokenEmoji> table = build(kEnglish);
  return table;
}

// Picks a list by exact, case-sensitive comparison, so the caller has to reduce a locale to its
// bare lower-case code first: "hi" finds the Hindi names, while "hi-IN" and "HI" get the empty
// list. So does "en", because the English names come from english. A new language needs a table, a
// static list and a branch here.
const QList<SpokenEmoji>& localized(const QString& languageCode) {
  // The first call builds all six lists, whichever code was passed, even an unknown one. Later
  // calls only compare strings.
  static const QList<SpokenEmoji> hi = build(kHindi);
  static const QList<SpokenEmoji> es = build(kSpanish);
  static const QList<SpokenEmoji> fr = build(kFrench);
  static const QList<SpokenEmoji> de = build(kGerman);
  static const QList<SpokenEmoji> pt = build(kPortuguese);
  static const QList<SpokenEmoji> it = build(kItalian);
  // Static because the function returns a reference; an ordinary local list would be gone by the
  // time the caller read it.
  static const QList<SpokenEmoji> none;
  if (languageCode == QLatin1String("hi")) return hi;
  if (languageCode == QLatin1String("es")) return es;
  if (languageCode == QLatin1String("fr")) return fr;
  if (languageCode == QLatin1String("de")) return de;
  if (languageCode == QLatin1String("pt")) return pt;
  if (languageCode == QLatin1String("it")) return it;
  // An unknown or empty code is not an error: the caller gets a list it can loop over without a
  // special case.
  return none;
}

}  // namespace pellumar::SpokenEmojiNames
