#pragma once

#include <QChar>

namespace pellumar::DictionaryRepair {

// The letters that sound-alike keys and matches count as vowels: y among them, as in "rhythm".
inline bool isVowel(QChar letter) {
  switch (letter.unicode()) {
    case u'a': case u'e': case u'i': case u'o': case u'u': case u'y': return true;
    default: return false;
  }
}

}  // namespace pellumar::DictionaryRepair
