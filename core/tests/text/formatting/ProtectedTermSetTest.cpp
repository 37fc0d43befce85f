/*
 * Checks that a set of protected terms finds whole words in any casing, and neither parts of a
 * term nor longer words.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/formatting/ProtectedTermSet.h"

namespace pellumar {
namespace {

TEST(ProtectedTermSet, MatchesWhateverTheCaseOfEntryOrWord) {
  // The empty entry is dropped: four entries give a size of 3.
  const ProtectedTermSet terms({"Kubernetes", "iPhone", "pellumar", ""});
  EXPECT_EQ(terms.size(), 3);
  for (const char* word : {"kubernetes", "KUBERNETES", "Kubernetes", "iphone", "IPHONE", "Pellumar"}) {
    EXPECT_TRUE(terms.contains(QString::fromUtf8(word))) << word;
  }
  for (const char* word : {"kubernete", "phone", "", "pellumars"}) EXPECT_FALSE(terms.contains(word)) << word;
  EXPECT_TRUE(ProtectedTermSet().isEmpty());
}

}  // namespace
}  // namespace pellumar
